/*
 * Builds the Updates pane and keeps its controls in step with the updater and the stored settings.
 * reloadControls pulls an UpdatesSettings value into the check boxes and pop-ups. Each user change
 * reads the controls back through controlValues and saves them, and a channel change or Check Now
 * also starts a check. Without an updater, or with one that has no feed, every control is
 * disabled, the not-set-up note shows, and nothing is saved or checked. The last-check label is
 * refreshed on construction, when the pane appears and after each finished check.
 */
#include "settings/UpdatesPreferencesViewController.h"

#include "config/AppSettingsStream.h"
#include "updates/AppUpdateDelegate.h"
#include "updates/Updater.h"
#include "settings/CurrentVersion.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace paneo {

namespace {

// Translates in the Preferences context; the comment defaults to the one shared by most of this
// pane's texts.
QString text(const char *source, const char *comment = "Shown in the Update preferences pane")
{
    return QCoreApplication::translate("Preferences", source, comment);
}

// The locale's long date without the weekday and with the short month name,
// and its time with seconds and without the zone: "Dec 13, 2026 8:53:04 AM".
QString mediumDateTime(const QDateTime &dateTime)
{
    const QLocale locale;
    QString date = locale.dateFormat(QLocale::LongFormat);
    // Removes the weekday and the separators after it, up to the next day, month or year field.
    // For example, "dddd, MMMM d, yyyy" becomes "MMMM d, yyyy", and the next line shortens it to
    // "MMM d, yyyy".
    date.remove(QRegularExpression(u"d{4}[^dMy]*"_s));
    date.replace(u"MMMM"_s, u"MMM"_s);
    QString time = locale.timeFormat(QLocale::LongFormat);
    // Drops the time zone field together with the spaces before it, so "h:mm:ss AP t" becomes
    // "h:mm:ss AP".
    time.remove(QRegularExpression(u"\\s*t+"_s));
    // A weekday at the end leaves a trailing separator: "d MMMM yyyy, dddd" is "d MMM yyyy, " at
    // this point and ends as "d MMM yyyy".
    date.remove(QRegularExpression(u"[,\\s]+$"_s));
    return locale.toString(dateTime, date.trimmed() + u' ' + time.trimmed());
}

} // namespace

UpdatesPreferencesViewController::UpdatesPreferencesViewController(const SettingsDependencies &dependencies,
                                                                   QWidget *parent)
    : SettingsPane(u"Updates"_s, text("Updates", "Shown in the updates prefs window"),
                   ui::Icon::arrowTriangleCirclepath, parent)
    , m_settings(*dependencies.settings)
    , m_updater(dependencies.settings->updaterController())
    , m_versionLabel(new QLabel(currentVersionString(), this))
    , m_lastUpdateLabel(new QLabel(this))
    , m_autoCheckForUpdates(new QCheckBox(text("Check for updates automatically"), this))
    , m_autoDownloadUpdates(new QCheckBox(text("Download updates automatically"), this))
    , m_updateIntervalButton(new QComboBox(this))
    , m_updateChannelButton(new QComboBox(this))
    , m_checkForUpdatesButton(new QPushButton(text("Check Now"), this))
    , m_notSetUpLabel(new QLabel(text("Automatic updates are not set up in this build of Paneo. Your "
                                      "distribution or the place you got Paneo from brings new versions."),
                                 this))
{
    m_notSetUpLabel->setWordWrap(true);
    // Kept disabled so it is drawn greyed out; its text stays empty until updateLastCheckLabel
    // finds a valid date.
    m_lastUpdateLabel->setEnabled(false);
    m_autoDownloadUpdates->setToolTip(text("Paneo fetches the package and checks it; it never installs anything "
                                           "by itself."));
    // The pop-ups keep their entries in the order of the cases they stand for.
    m_updateChannelButton->addItems({text("Default"), text("Beta")});
    m_updateIntervalButton->addItems({text("Hourly"), text("Daily"), text("Weekly")});

    auto *form = new QFormLayout;
    form->addRow(text("Check:"), m_updateIntervalButton);
    form->addRow(text("Channel:"), m_updateChannelButton);
    auto *checkRow = new QHBoxLayout;
    checkRow->addWidget(m_lastUpdateLabel, 1);
    checkRow->addWidget(m_checkForUpdatesButton);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_versionLabel);
    layout->addWidget(m_notSetUpLabel);
    layout->addSpacing(8);
    layout->addWidget(m_autoCheckForUpdates);
    layout->addWidget(m_autoDownloadUpdates);
    layout->addLayout(form);
    layout->addSpacing(8);
    layout->addLayout(checkRow);
    layout->addStretch();

    // clicked and activated fire only on user interaction, not on setChecked or setCurrentIndex,
    // so filling the controls here or in a later reload never triggers a save.
    reloadControls();
    updateLastCheckLabel();

    for (QCheckBox *box : {m_autoCheckForUpdates, m_autoDownloadUpdates})
        connect(box, &QCheckBox::clicked, this, &UpdatesPreferencesViewController::onChange);
    connect(m_updateIntervalButton, &QComboBox::activated, this, &UpdatesPreferencesViewController::onChange);
    connect(m_updateChannelButton, &QComboBox::activated, this, &UpdatesPreferencesViewController::onUpdateChannels);
    connect(m_checkForUpdatesButton, &QPushButton::clicked, this, &UpdatesPreferencesViewController::onCheckForUpdates);
    // Only a change of all settings reloads the controls; a change to a single key leaves them as
    // they are.
    connect(&m_settings, &AppSettingsStream::objectDidChange, this, [this](AppSettingsKey key) {
        if (key == AppSettingsKey::all)
            reloadControls();
    });
    // Without an update delegate, the label is refreshed only here and when the pane appears.
    if (AppUpdateDelegate *delegate = m_settings.updateDelegate())
        connect(delegate, &AppUpdateDelegate::didFinishCheckingForUpdate, this,
                &UpdatesPreferencesViewController::updateLastCheckLabel);
}

UpdatesSettings UpdatesPreferencesViewController::controlValues() const
{
    UpdatesSettings values;
    values.automaticallyChecks = m_autoCheckForUpdates->isChecked();
    values.automaticallyDownloads = m_autoDownloadUpdates->isChecked();
    // An index with no interval, such as -1 when nothing is selected, falls back to daily.
    values.interval = allUpdateIntervals().value(m_updateIntervalButton->currentIndex(), UpdateInterval::daily);
    // Entry 1 is Beta; any other index, including none, means the default channel.
    values.channel = m_updateChannelButton->currentIndex() == 1 ? UpdateChannel::beta : UpdateChannel::defaultChannel;
    return values;
}

bool UpdatesPreferencesViewController::updatesSetUp() const
{
    return m_updater && m_updater->hasFeed();
}

void UpdatesPreferencesViewController::reloadControls()
{
    // Without an updater the defaults are used, but setUp is then false, so both boxes end up
    // unchecked.
    const UpdatesSettings values = m_updater ? UpdatesSettings::load(m_settings, *m_updater) : UpdatesSettings{};
    // Without a feed nothing is checked or downloaded, whatever is stored.
    const bool setUp = updatesSetUp();
    m_notSetUpLabel->setVisible(!setUp);
    m_autoCheckForUpdates->setChecked(setUp && values.automaticallyChecks);
    m_autoDownloadUpdates->setChecked(setUp && values.automaticallyDownloads);
    // An interval missing from allUpdateIntervals gives index -1, which leaves the pop-up with no
    // selection.
    m_updateIntervalButton->setCurrentIndex(int(allUpdateIntervals().indexOf(values.interval)));
    m_updateChannelButton->setCurrentIndex(values.channel == UpdateChannel::beta ? 1 : 0);
    for (QWidget *control : {static_cast<QWidget *>(m_autoCheckForUpdates), static_cast<QWidget *>(m_autoDownloadUpdates),
                             static_cast<QWidget *>(m_updateIntervalButton), static_cast<QWidget *>(m_updateChannelButton),
                             static_cast<QWidget *>(m_checkForUpdatesButton)})
        control->setEnabled(setUp);
}

void UpdatesPreferencesViewController::paneDidAppear()
{
    SettingsPane::paneDidAppear();
    updateLastCheckLabel();
}

void UpdatesPreferencesViewController::updateLastCheckLabel()
{
    const QDateTime last = m_updater ? m_updater->lastUpdateCheckDate() : QDateTime();
    // Without a valid date the label keeps whatever text it had before.
    if (!last.isValid())
        return;
    m_lastUpdateLabel->setText(text("Last update check: ", "Shown in the Updates preferences pane")
                               + mediumDateTime(last.toLocalTime()));
}

void UpdatesPreferencesViewController::onChange()
{
    // The result of save is ignored here; save writes only the fields that differ from what is
    // stored.
    if (updatesSetUp())
        controlValues().save(m_settings, *m_updater);
}

void UpdatesPreferencesViewController::onUpdateChannels()
{
    if (!updatesSetUp())
        return;
    // Saves all the control values, the new channel among them, before the check is started.
    onChange();
    // A choice of channel always looks for what that channel offers now.
    m_updater->checkForUpdates();
}

void UpdatesPreferencesViewController::onCheckForUpdates()
{
    // Does nothing when updates are not set up; the button is disabled in that case as well.
    if (updatesSetUp())
        m_updater->checkForUpdates();
}

} // namespace paneo
