#pragma once

#include <QWidget>

namespace paneo {

// A top-level window around one content view controller, as the scene table
// makes the application's simple windows. Escape and Ctrl+W close it; it
// deletes itself, and its content, when it is closed.
class WindowController : public QWidget
{
    Q_OBJECT

public:
    WindowController(QWidget *contentViewController, const QString &title, QWidget *parent = nullptr);

    QWidget *contentViewController() const { return m_contentViewController; }

    // Shows the window centred on the primary screen, in front and active.
    void showCentred();

private:
    QWidget *m_contentViewController;
};

} // namespace paneo
