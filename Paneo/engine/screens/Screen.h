#pragma once

#include <QObject>
#include <QString>
#include <optional>

namespace paneo {

// One stream of the X server's several signs that the screens changed:
// monitors (RandR, root ConfigureNotify), the current desktop
// (_NET_CURRENT_DESKTOP) and the usable areas (_NET_WORKAREA, struts).
// Every state is logged and delivered in a later turn of the event loop.
class Screen : public QObject
{
    Q_OBJECT

public:
    enum class State : qint64 {
        initial = 0,
        displaysChanged = 1,
        desktopShapeChanged = 2,
        activeSpaceChanged = 3,
        screenParametersChanged = 4,
    };
    Q_ENUM(State)

    static std::optional<State> stateFromRawValue(qint64 rawValue);
    static QString name(State state);

    // The application's observer; made on first use, it sends `initial`.
    static Screen *shared();

    // Logs the state and sends it on didChangeScreen.
    void displaysChanged(State state);

Q_SIGNALS:
    void didChangeScreen(paneo::Screen::State state);

private:
    explicit Screen(QObject *parent);

    void send(State state);
    void activeSpaceDidChange();
    void didChangeScreenParameters();
};

} // namespace paneo
