#include "EngineLog.h"

Q_LOGGING_CATEGORY(lcWindows, "paneo.engine.windows")
Q_LOGGING_CATEGORY(lcScreens, "paneo.engine.screens")
Q_LOGGING_CATEGORY(lcLayouts, "paneo.engine.layouts")
Q_LOGGING_CATEGORY(lcPlacement, "paneo.engine.placement")
