#pragma once

#include <QByteArray>
#include <QObject>

class QWidget;

namespace paneo {

// While a request handed over by another `paneo` is handled, the windows it
// shows (a question, an alert, the settings) come to the front with the focus.
// Each is activated once it is up, stamped with the user's last action: the
// one that ran the other `paneo`, or a later answer in our own windows, so
// focus-stealing prevention lets it through. The launcher's startup id, when
// there is one, goes on the first window, and its startup is completed.
class ClientActivation : public QObject
{
public:
    ClientActivation(QByteArray startupId, quint32 userTime);
    ~ClientActivation() override;

    // A window that was up already.
    void bringForward(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void windowShown(QWidget *window);

    QByteArray m_startupId; // until a window carries it
    quint32 m_userTime;
};

} // namespace paneo
