#include "TrayHost.h"

#include "StartUpTimeout.h"
#include "WaitUntil.h"
#include "XTestBed.h"

#include <x11/XReply.h>

using namespace Qt::Literals::StringLiterals;

namespace paneo::test {

TrayHost::TrayHost(XTestBed &bed)
    : m_bed(bed)
{
    m_trayer.setProgram(u"trayer"_s);
    m_trayer.setArguments({u"--edge"_s, u"top"_s, u"--align"_s, u"right"_s, u"--widthtype"_s, u"request"_s});
    m_trayer.setStandardOutputFile(QProcess::nullDevice());
    m_trayer.setStandardErrorFile(QProcess::nullDevice());
}

TrayHost::~TrayHost()
{
    m_trayer.kill();
    m_trayer.waitForFinished(2000);
}

bool TrayHost::start()
{
    m_trayer.start();
    return m_trayer.waitForStarted(startUpTimeoutMs) && waitUntil([this] { return isRunning(); }, startUpTimeoutMs);
}

bool TrayHost::isRunning() const
{
    xcb_connection_t *c = m_bed.connection();
    const x11::PendingReply<xcb_get_selection_owner_reply> reply{
        c, xcb_get_selection_owner(c, m_bed.atom("_NET_SYSTEM_TRAY_S0"))};
    return reply && reply->owner != XCB_WINDOW_NONE;
}

} // namespace paneo::test
