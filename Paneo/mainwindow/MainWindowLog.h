#pragma once

#include "log/Log.h"

#include <QLoggingCategory>

// The log category of the main window and its floating windows, "paneo.mainwindow".
Q_DECLARE_LOGGING_CATEGORY(lcMainWindow)
