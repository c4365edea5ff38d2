#include "FeedbackLog.h"

Q_LOGGING_CATEGORY(lcFeedback, "paneo.feedback", QtInfoMsg)
