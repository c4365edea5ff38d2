#pragma once

#include <QProcess>

namespace paneo::test {

class XTestBed;

// A system tray host (trayer, docked top right) on the bed's display, ended
// with this object.
class TrayHost
{
public:
    explicit TrayHost(XTestBed &bed);
    ~TrayHost();
    TrayHost(const TrayHost &) = delete;
    TrayHost &operator=(const TrayHost &) = delete;

    // Starts trayer and waits until it owns the tray selection (_NET_SYSTEM_TRAY_S0).
    [[nodiscard]] bool start();
    bool isRunning() const;
    qint64 processId() const { return m_trayer.processId(); }

private:
    XTestBed &m_bed;
    QProcess m_trayer;
};

} // namespace paneo::test
