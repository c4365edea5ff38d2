#include "sender/FeedbackSender.h"

namespace paneo {

FeedbackSender::~FeedbackSender() = default;

} // namespace paneo
