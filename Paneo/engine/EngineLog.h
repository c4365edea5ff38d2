#pragma once

#include "log/Log.h"

#include <QLoggingCategory>

// The engine's log categories, one per area.
Q_DECLARE_LOGGING_CATEGORY(lcWindows)
Q_DECLARE_LOGGING_CATEGORY(lcScreens)
Q_DECLARE_LOGGING_CATEGORY(lcLayouts)
Q_DECLARE_LOGGING_CATEGORY(lcPlacement)
