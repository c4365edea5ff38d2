#include "gallery/LayoutShortcutView.h"

#include "MainWindowLog.h"

#include <Recorder.h>
#include <RecorderCocoa.h>
#include "drawing/ViewHelpers.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>

using namespace Qt::Literals::StringLiterals;

namespace paneo {

namespace {

QString localized(const char *text, const char *comment)
{
    return QCoreApplication::translate("MainWindow", text, comment);
}

LocalKeyboardShortcuts::Strings localRecorderStrings()
{
    return {
        localized("This shortcut is already in use", "Record local shortcut"),
        localized("Please, chose another shortcut", "Record local shortcut"),
        localized("Press Shortcut", "Record local shortcut"),
        localized("Record Shortcut", "Record local shortcut"),
    };
}

} // namespace

LayoutShortcutView::LayoutShortcutView(QWidget *parent)
    : QWidget(parent)
    , m_shortcutContainer(new QWidget)
    , m_localShortcutContainer(new QWidget)
{
    setObjectName(u"layoutShortcutView"_s);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    //: Shortcut editor of a layout: the shortcut that works in every application
    grid->addWidget(new QLabel(localized("Global", "Layout shortcut editor")), 0, 0);
    //: Shortcut editor of a layout: the shortcut that works while the Paneo window has the keyboard
    grid->addWidget(new QLabel(localized("In Paneo", "Layout shortcut editor")), 0, 1);
    grid->addWidget(m_shortcutContainer, 1, 0);
    grid->addWidget(m_localShortcutContainer, 1, 1);
    for (QWidget *container : {m_shortcutContainer, m_localShortcutContainer})
        container->setMinimumWidth(LocalKeyboardShortcuts::ShortcutRecorder::minimumWidth);
}

void LayoutShortcutView::configure(const Layout &layout)
{
    QPointer<LayoutShortcutView> self(this);
    const KeyboardShortcuts::Name name(layout.shortcutName());
    m_recorder = new KeyboardShortcuts::Recorder(name, [self, layout](const std::optional<Layout::GlobalShortcut> &shortcut) {
        Log::info(lcMainWindow, u"Updating layout: "_s + layout.description() + u" with shortcut name: "_s + layout.shortcutName());
        if (self && self->onUpdate)
            self->onUpdate(layout, shortcut);
    });
    ui::pin(m_recorder, m_shortcutContainer);

    const LocalKeyboardShortcuts::Name localName(layout.shortcutName());
    m_localRecorder = new LocalKeyboardShortcuts::RecorderCocoa(
        localName, [self, layout](const std::optional<Layout::LocalShortcut> &shortcut) {
            Log::info(lcMainWindow,
                      u"Updating layout: "_s + layout.description() + u" with local shortcut name: "_s + layout.shortcutName());
            if (self && self->onUpdateLocal)
                self->onUpdateLocal(layout, shortcut);
        });
    m_localRecorder->setStringsConfig(localRecorderStrings());
    ui::pin(m_localRecorder, m_localShortcutContainer);
}

} // namespace paneo
