#include "placement/QuickAction.h"

#include "SettingsFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QSettings>

using namespace Qt::Literals::StringLiterals;

namespace paneo {

namespace {

QString translated(const char *text, const char *comment)
{
    return QCoreApplication::translate("QuickAction", text, comment);
}

} // namespace

std::optional<QuickAction> QuickAction::fromRawValue(int rawValue)
{
    if (rawValue < previousDisplay || rawValue > focus)
        return std::nullopt;
    return QuickAction(Case(rawValue));
}

QString QuickAction::title() const
{
    switch (m_case) {
    case previousDisplay: return translated("Previous Display", "Quick action");
    case nextDisplay: return translated("Next Display", "Quick action");
    case center: return translated("Center Window", "Quick action");
    case maximize: return translated("Maximize Window", "Quick action");
    case increase: return translated("Increase Window Size", "Quick action");
    case decrease: return translated("Decrease Window Size", "Quick action");
    case predefinedSizes: return translated("Predefined Window Sizes", "Quick action");
    case focus: return translated("Hide/Show windows", "Quick action");
    }
    Q_UNREACHABLE();
}

QString QuickAction::subtitle() const
{
    switch (m_case) {
    case previousDisplay: return translated("Move active window to the previous display", "Preferences pane");
    case nextDisplay: return translated("Move active window to the next display", "Quick action");
    case center: return translated("Center active window within the current display", "Quick action");
    case maximize: return translated("Maximize Window", "Quick action");
    case increase: return translated("Increase Window Size", "Quick action");
    case decrease: return translated("Decrease Window Size", "Quick action");
    case predefinedSizes: return translated("Set Window size to one of the predefined options", "Quick action");
    case focus: return translated("Hides all windows except the front-most window", "Quick action");
    }
    Q_UNREACHABLE();
}

QString QuickAction::iconName() const
{
    switch (m_case) {
    case previousDisplay: return u"move_previous_ico"_s;
    case nextDisplay: return u"move_next_ico"_s;
    case center: return u"center_ico"_s;
    case maximize: return u"maximize_ico"_s;
    case increase: return u"increase_ico"_s;
    case decrease: return u"decrease_ico"_s;
    case predefinedSizes: return u"screen_sizes_ico"_s;
    case focus: return u"focus_ico"_s;
    }
    Q_UNREACHABLE();
}

QIcon QuickAction::icon() const
{
    const QString path = u":/paneo/quickactions/"_s + iconName() + u".svg";
    // The icons are built into the program: a missing one is a packaging fault.
    if (!QFile::exists(path))
        qFatal("Missing quick action icon %s", qPrintable(path));
    return QIcon(path);
}

QString QuickAction::key() const
{
    switch (m_case) {
    case previousDisplay: return u"previousDisplay"_s;
    case nextDisplay: return u"nextDisplay"_s;
    case center: return u"center"_s;
    case maximize: return u"maximize"_s;
    case increase: return u"increase"_s;
    case decrease: return u"decrease"_s;
    case predefinedSizes: return QString();
    case focus: return u"focus"_s;
    }
    Q_UNREACHABLE();
}

QString QuickAction::hiddenSettingKey() const
{
    return m_case == predefinedSizes ? u"predefinedSizes"_s : key();
}

bool QuickAction::isHiddenFromMainScreen() const
{
    const QSettings settings(platform::settingsFilePath(), QSettings::IniFormat);
    return settings.value(hiddenSettingKey(), false).toBool();
}

void QuickAction::setHiddenFromMainScreen(bool hidden) const
{
    QSettings settings(platform::settingsFilePath(), QSettings::IniFormat);
    settings.setValue(hiddenSettingKey(), hidden);
}

const QList<QuickAction> &QuickAction::mainScreenActions()
{
    static const QList<QuickAction> actions{previousDisplay, nextDisplay, center, maximize, focus, predefinedSizes};
    return actions;
}

QuickActionChanges *QuickActionChanges::shared()
{
    static QPointer<QuickActionChanges> instance;
    if (!instance)
        instance = new QuickActionChanges(QCoreApplication::instance());
    return instance;
}

} // namespace paneo
