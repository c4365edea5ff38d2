#include "screens/Screen.h"

#include "EngineLog.h"
#include "XScreenWatcher.h"

#include <QCoreApplication>
#include <QMetaEnum>
#include <QPointer>

using namespace Qt::Literals::StringLiterals;

namespace paneo {

namespace {
QPointer<Screen> s_shared;
}

std::optional<Screen::State> Screen::stateFromRawValue(qint64 rawValue)
{
    if (rawValue < qint64(State::initial) || rawValue > qint64(State::screenParametersChanged))
        return std::nullopt;
    return State(rawValue);
}

QString Screen::name(State state)
{
    return QString::fromLatin1(QMetaEnum::fromType<State>().valueToKey(int(state)));
}

Screen *Screen::shared()
{
    if (!s_shared)
        s_shared = new Screen(QCoreApplication::instance());
    return s_shared;
}

Screen::Screen(QObject *parent)
    : QObject(parent)
{
    auto *watcher = x11::XScreenWatcher::instance();
    connect(watcher, &x11::XScreenWatcher::monitorsChanged, this, [this] {
        Log::info(lcScreens, u"[Screen]: monitors added, removed or moved"_s);
        displaysChanged(State::displaysChanged);
    });
    connect(watcher, &x11::XScreenWatcher::workAreaChanged, this, &Screen::didChangeScreenParameters);
    connect(watcher, &x11::XScreenWatcher::currentDesktopChanged, this, &Screen::activeSpaceDidChange);
    displaysChanged(State::initial);
}

void Screen::displaysChanged(State state)
{
    Log::info(lcScreens, u"[Screen] displaysChanged to state: "_s + name(state));
    send(state);
}

void Screen::didChangeScreenParameters()
{
    Log::info(lcScreens, u"[Screen] didChangeScreenParameters (work area or struts)"_s);
    send(State::screenParametersChanged);
}

void Screen::activeSpaceDidChange()
{
    send(State::activeSpaceChanged);
}

void Screen::send(State state)
{
    QMetaObject::invokeMethod(this, [this, state] { Q_EMIT didChangeScreen(state); }, Qt::QueuedConnection);
}

} // namespace paneo
