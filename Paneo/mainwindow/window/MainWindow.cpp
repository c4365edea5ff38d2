#include "window/MainWindow.h"

#include "controls/ActionSegment.h"
#include "drawing/Icon.h"
#include "drawing/ViewHelpers.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

using namespace Qt::Literals::StringLiterals;

namespace paneo {

namespace {

constexpr int kMargin = 14;
constexpr int kIconSize = 32;

QString localized(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("MainWindow", text, comment);
}

QToolButton *segment(const QString &text, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(text);
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

MainWindow::MainWindow(const AppSettingsStream &settings, AppearanceMonitor *appearance, QWidget *parent)
    : ui::Window(settings, appearance, parent)
    , m_appIcon(new QLabel)
    , m_appName(new QLabel)
    , m_preferencesButton(new QToolButton)
    , m_contentModeSegments(new QButtonGroup(this))
    , m_quickActionSegments(new QButtonGroup(this))
    , m_quickActionBar(new QWidget)
    , m_screensHost(new QWidget)
    , m_layoutsHost(new QWidget)
{
    // A tool window: no taskbar entry, and the window manager keeps it above the others.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setWindowTitle(localized("Paneo", "Main window title, seen in window lists"));
    setObjectName(u"mainWindow"_s);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    column->setSpacing(10);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    m_appIcon->setFixedSize(kIconSize, kIconSize);
    m_appIcon->setScaledContents(true);
    m_appName->setObjectName(u"appName"_s);
    QFont nameFont = m_appName->font();
    nameFont.setBold(true);
    m_appName->setFont(nameFont);
    m_appName->setTextFormat(Qt::PlainText);
    header->addWidget(m_appIcon);
    header->addWidget(m_appName, 1);

    //: Main window, content switch segment
    QToolButton *grid = segment(localized("Grid"), content);
    //: Main window, content switch segment
    QToolButton *layouts = segment(localized("Layouts"), content);
    m_contentModeSegments->setExclusive(true);
    m_contentModeSegments->addButton(grid, 0);
    m_contentModeSegments->addButton(layouts, 1);
    header->addWidget(grid);
    header->addWidget(layouts);

    paintSymbol(m_preferencesButton);
    m_preferencesButton->installEventFilter(this);
    //: Main window, button that opens the application menu
    m_preferencesButton->setToolTip(localized("Preferences"));
    m_preferencesButton->setAutoRaise(true);
    m_preferencesButton->hide();
    header->addWidget(m_preferencesButton);
    column->addLayout(header);

    for (QWidget *host : {m_screensHost, m_layoutsHost}) {
        auto *hostLayout = new QVBoxLayout(host);
        hostLayout->setContentsMargins(0, 0, 0, 0);
        column->addWidget(host, 1);
    }
    m_layoutsHost->hide();

    auto *bar = new QHBoxLayout(m_quickActionBar);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(4);
    bar->addStretch();
    bar->addStretch();
    column->addWidget(m_quickActionBar);

    setContentView(content);
}

MainWindow::~MainWindow() = default;

void MainWindow::setQuickActionSegmentCount(int count)
{
    const QList<QAbstractButton *> buttons = m_quickActionSegments->buttons();
    for (QAbstractButton *button : buttons) {
        m_quickActionSegments->removeButton(button);
        delete button;
    }
    auto *bar = static_cast<QHBoxLayout *>(m_quickActionBar->layout());
    for (int i = 0; i < count; ++i) {
        auto *button = new QToolButton(m_quickActionBar);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::TabFocus);
        m_quickActionSegments->addButton(button);
        button->installEventFilter(this);
        // Between the two stretches, so the row stays centred.
        bar->insertWidget(bar->count() - 1, button);
    }
}

QAbstractButton *MainWindow::quickActionSegment(int index) const
{
    const QList<QAbstractButton *> buttons = m_quickActionSegments->buttons();
    return index >= 0 && index < buttons.size() ? buttons.at(index) : nullptr;
}

void MainWindow::setScreensContainer(QWidget *container)
{
    replaceContent(m_screensHost, container);
}

void MainWindow::setLayoutsContent(QWidget *content)
{
    replaceContent(m_layoutsHost, content);
}

void MainWindow::setDeprecationContainer(QWidget *banner)
{
    delete m_deprecationContainer;
    m_deprecationContainer = banner;
    if (!banner)
        return;
    // Above the content, as large as the window.
    ui::pin(banner, this);
    banner->hide();
}

bool MainWindow::hasKeyboard() const
{
    return isVisible() && isActiveWindow() && !ownMenuOrDialogOpen();
}

bool MainWindow::ownMenuOrDialogOpen()
{
    return QApplication::activePopupWidget() || QApplication::activeModalWidget();
}

void MainWindow::replaceContent(QWidget *host, QWidget *content)
{
    QLayout *layout = host->layout();
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *old = item->widget(); old && old != content)
            old->deleteLater();
        delete item;
    }
    if (content)
        layout->addWidget(content);
}

void MainWindow::showEvent(QShowEvent *event)
{
    ui::Window::showEvent(event);
    if (QWindow *handle = windowHandle())
        handle->installEventFilter(this);
}

bool MainWindow::event(QEvent *event)
{
    // The layout has taken the request in before the window sees it.
    const bool handled = ui::Window::event(event);
    if (event->type() == QEvent::LayoutRequest && isVisible() && size() != sizeHint().expandedTo(minimumSize()))
        Q_EMIT contentSizeChanged();
    if (event->type() == QEvent::WindowUnblocked && isVisible())
        Q_EMIT unblocked();
    return handled;
}

void MainWindow::paintSymbol(QAbstractButton *button)
{
    if (button == m_preferencesButton) {
        const QColor text = button->palette().color(QPalette::ButtonText);
        button->setIcon(QIcon(ui::symbolImage(ui::SymbolConfiguration{}, text, ui::Icon::gearshape)));
        return;
    }
    const int index = int(m_quickActionSegments->buttons().indexOf(button));
    // A segment not yet given its action has no picture to paint.
    if (const auto action = QuickAction::fromRawValue(m_quickActionSegments->id(button)); action && index >= 0)
        ui::setActionSegment(m_quickActionSegments, index, *action);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::PaletteChange) {
        if (auto *button = qobject_cast<QAbstractButton *>(watched))
            paintSymbol(button);
    }
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed())
        Q_EMIT exposed();
    return ui::Window::eventFilter(watched, event);
}

} // namespace paneo
