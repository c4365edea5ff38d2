/*
 * Registers "paneo.ui", showing info messages and above by default.
 */
#include "UiLog.h"

Q_LOGGING_CATEGORY(lcUi, "paneo.ui", QtInfoMsg)
