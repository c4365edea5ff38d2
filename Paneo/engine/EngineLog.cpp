#include "EngineLog.h"

Q_LOGGING_CATEGORY(lcWindows, "paneo.engine.windows", QtInfoMsg)
Q_LOGGING_CATEGORY(lcScreens, "paneo.engine.screens", QtInfoMsg)
Q_LOGGING_CATEGORY(lcLayouts, "paneo.engine.layouts", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPlacement, "paneo.engine.placement", QtInfoMsg)
