#include "PreferencesLog.h"

Q_LOGGING_CATEGORY(lcPreferences, "paneo.preferences", QtInfoMsg)
Q_LOGGING_CATEGORY(lcOnboarding, "paneo.preferences.onboarding", QtInfoMsg)
