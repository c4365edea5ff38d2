#pragma once

#include <QObject>

class QSocketNotifier;

namespace paneo::platform {

// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the event loop, so the
// process can end through its normal quit: the handler only writes the signal
// number to a pipe, which a socket notifier reads in the owning thread. One
// instance at a time; its destructor gives the signals their default action back.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    // False when the pipe or a handler could not be set up; the signals then
    // keep their default action.
    bool isActive() const { return m_notifier != nullptr; }

Q_SIGNALS:
    void received(int signalNumber);

private:
    void readPipe();

    QSocketNotifier *m_notifier = nullptr;
};

} // namespace paneo::platform
