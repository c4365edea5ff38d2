#include "MainWindowLog.h"

Q_LOGGING_CATEGORY(lcMainWindow, "paneo.mainwindow", QtInfoMsg)
