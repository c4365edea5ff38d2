#pragma once

#include "log/Log.h"

#include <QLoggingCategory>

// The log category of the application services, "paneo.app".
Q_DECLARE_LOGGING_CATEGORY(lcApp)
