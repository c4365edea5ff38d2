#pragma once

#include "log/Log.h"

#include <QLoggingCategory>

// The log categories of the preference windows, one per area.
Q_DECLARE_LOGGING_CATEGORY(lcPreferences)
Q_DECLARE_LOGGING_CATEGORY(lcOnboarding)
