#pragma once

#include "log/Log.h"

#include <QLoggingCategory>

// The log category of the feedback module, "paneo.feedback".
Q_DECLARE_LOGGING_CATEGORY(lcFeedback)
