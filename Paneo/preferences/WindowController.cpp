#include "WindowController.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

namespace paneo {

WindowController::WindowController(QWidget *contentViewController, const QString &title, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_contentViewController(contentViewController)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    // The content chose its size when it was made; the window takes it.
    resize(m_contentViewController->size());
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_contentViewController);
    // Escape and the desktop's close keys (Ctrl+W) close it, as a dialog closes.
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &QWidget::close);
}

void WindowController::showCentred()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = rect();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    show();
    raise();
    activateWindow();
}

} // namespace paneo
