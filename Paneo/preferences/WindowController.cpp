#include "WindowController.h"

#include <QGuiApplication>
#include <QScreen>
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
