#include "settings/GeneralSettings.h"

#include "config/AppSettingsStream.h"

namespace paneo {

namespace {

struct Field {
    AppSettingsKey key;
    bool GeneralSettings::*member;
    bool (AppSettingsStream::*read)() const;
    void (AppSettingsStream::*write)(bool);
};

const QList<Field> &fields()
{
    using S = AppSettingsStream;
    using G = GeneralSettings;
    static const QList<Field> table = {
        {AppSettingsKey::restoreFrame, &G::restoreFrame, &S::restoreFrame, &S::setRestoreFrame},
        {AppSettingsKey::hideMenuBarIcon, &G::hideMenuBarIcon, &S::hideMenuBarIcon, &S::setHideMenuBarIcon},
        {AppSettingsKey::windowFollowsMouse, &G::windowFollowsMouse, &S::windowFollowsMouse, &S::setWindowFollowsMouse},
        {AppSettingsKey::reduceAnimations, &G::reduceAnimations, &S::reduceAnimations, &S::setReduceAnimations},
        {AppSettingsKey::dimmInactiveScreens, &G::dimmInactiveScreens, &S::dimmInactiveScreens,
         &S::setDimmInactiveScreens},
        {AppSettingsKey::osd, &G::showOSD, &S::showOSD, &S::setShowOSD},
        {AppSettingsKey::showWallpaper, &G::showWallpaper, &S::showWallpaper, &S::setShowWallpaper},
        {AppSettingsKey::showDock, &G::showDock, &S::showDock, &S::setShowDock},
        {AppSettingsKey::showCurrentScreen, &G::showCurrentScreen, &S::showCurrentScreen, &S::setShowCurrentScreen},
        {AppSettingsKey::frontMostWindow, &G::frontMostWindow, &S::frontMostWindow, &S::setFrontMostWindow},
    };
    return table;
}

} // namespace

GeneralSettings GeneralSettings::load(const AppSettingsStream &settings)
{
    GeneralSettings values;
    for (const Field &field : fields())
        values.*field.member = (settings.*field.read)();
    return values;
}

QList<AppSettingsKey> GeneralSettings::save(AppSettingsStream &settings) const
{
    QList<AppSettingsKey> changed;
    for (const Field &field : fields()) {
        const bool before = (settings.*field.read)();
        if (this->*field.member == before)
            continue;
        (settings.*field.write)(this->*field.member);
        // Read back: only a value that really changed is announced.
        if ((settings.*field.read)() != before)
            changed.append(field.key);
    }
    return changed;
}

} // namespace paneo
