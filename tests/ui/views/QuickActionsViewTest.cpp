// The quick-action row of the settings: its switch writes the hidden setting.

#include "views/QuickActionsView.h"
#include "SettingsFile.h"
#include "placement/QuickAction.h"

#include <QCheckBox>
#include <QLabel>
#include <QSettings>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace paneo {
namespace {

TEST(QuickActionTest, RowSwitchWritesTheHiddenSetting)
{
    // told carries the change notifications; the spy counts each changed signal it emits.
    QuickActionChanges told;
    QuickActionsView row(&told);
    QSignalSpy changes(&told, &QuickActionChanges::changed);
    row.hiddenFromMainScreenSwitch()->setChecked(false); // no action yet: ignored
    EXPECT_EQ(changes.count(), 0);

    // Raw values 0 to 7 are dereferenced without a check, so each one is expected to name an
    // action.
    for (int raw = 0; raw < 8; ++raw) {
        const QuickAction action = *QuickAction::fromRawValue(raw);
        row.setAction(action);
        // A checked switch means the action is shown, so the switch is the inverse of the hidden
        // setting.
        EXPECT_TRUE(row.hiddenFromMainScreenSwitch()->isChecked()) << "shown by default";
        EXPECT_EQ(row.titleLabel()->text(), action.title());
        EXPECT_FALSE(row.iconView()->pixmap().isNull());
    }

    row.setAction(QuickAction::predefinedSizes);
    // Unchecking the switch emits one change, stores true under "predefinedSizes" in the INI
    // settings file, and leaves the other actions shown.
    row.hiddenFromMainScreenSwitch()->setChecked(false);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(QuickAction(QuickAction::predefinedSizes).isHiddenFromMainScreen());
    const QSettings stored(platform::settingsFilePath(), QSettings::IniFormat);
    EXPECT_TRUE(stored.value(u"predefinedSizes"_s).toBool());
    EXPECT_FALSE(QuickAction(QuickAction::increase).isHiddenFromMainScreen());

    // Checking the switch again clears the hidden setting.
    row.hiddenFromMainScreenSwitch()->setChecked(true);
    EXPECT_FALSE(QuickAction(QuickAction::predefinedSizes).isHiddenFromMainScreen());
}

} // namespace
} // namespace paneo
