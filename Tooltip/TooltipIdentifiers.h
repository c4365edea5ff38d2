#pragma once

#include <QString>

// The identifiers of the application's tips. They are stored settings keys:
// never rename one, or its tip shows again for every user.
namespace paneo::TooltipIdentifier {

inline const QString prefix = QStringLiteral("__Tooltip__");

inline const QString layoutRecordTips = QStringLiteral("__Tooltip__layoutRecordTips");
inline const QString layoutTips = QStringLiteral("__Tooltip__layoutTips");
inline const QString preferencesDragToChageDistance = QStringLiteral("__Tooltip__preferencesDragToChageDistance");
inline const QString preferencesCustomImage = QStringLiteral("__Tooltip__preferencesCustomImage");
inline const QString clearLayouts = QStringLiteral("__Tooltip__clearLayouts");
inline const QString userLayoutShortcut = QStringLiteral("__Tooltip__userLayoutShortcut");

} // namespace paneo::TooltipIdentifier
