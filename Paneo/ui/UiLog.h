#pragma once

#include "log/Log.h"

#include <QLoggingCategory>

// The log category of the views, "paneo.ui".
Q_DECLARE_LOGGING_CATEGORY(lcUi)
