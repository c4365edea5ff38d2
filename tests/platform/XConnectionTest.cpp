// The shared X connection: its children, replies that own themselves, errors
// named by request, the screen watcher and the server probe.

#include "QtPrinters.h"
#include "WaitUntil.h"
#include "X11Test.h"

#include <x11/XConnection.h>
#include <x11/XErrors.h>
#include <x11/XEventMask.h>
#include <x11/XRandrMonitors.h>
#include <x11/XReply.h>
#include <x11/XScreenWatcher.h>
#include <x11/XServerCapabilities.h>

#include <QCoreApplication>
#include <QProcess>
#include <xcb/randr.h>
#include <xcb/xcb.h>

using namespace paneo;
using namespace paneo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class XConnectionTest : public X11Test
{
};

// Asks the server for something when it goes, as a filter that deselects events would.
class TalkingChild : public QObject, public x11::XEventFilter
{
public:
    TalkingChild(x11::XConnection *connection, bool *answered)
        : QObject(connection)
        , m_connection(connection)
        , m_answered(answered)
    {
        connection->installEventFilter(this);
    }
    ~TalkingChild() override
    {
        m_connection->removeEventFilter(this);
        xcb_connection_t *c = m_connection->xcb();
        const x11::XReply<xcb_get_input_focus_reply_t> reply{
            xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)};
        *m_answered = m_connection->isValid() && reply;
    }
    bool xcbEvent(const xcb_generic_event_t *) override { return false; }

private:
    x11::XConnection *m_connection;
    bool *m_answered;
};

TEST_F(XConnectionTest, childrenGoWhileTheConnectionIsWhole)
{
    x11::XConnection *connection = x11::XConnection::instance();
    ASSERT_TRUE(connection->isValid());
    ASSERT_NE(x11::XScreenWatcher::instance(), nullptr);
    bool answered = false;
    new TalkingChild(connection, &answered);

    delete connection;
    EXPECT_TRUE(answered) << "a child saw the connection closed or half destroyed";
    EXPECT_TRUE(x11::XConnection::instance()->isValid()) << "a new connection replaces the deleted one";
}

// Counts the X errors that reach the event queue.
class ErrorCounter : public x11::XEventFilter
{
public:
    bool xcbEvent(const xcb_generic_event_t *event) override
    {
        m_errors += event->response_type == 0;
        return false;
    }
    int errors() const { return m_errors; }

private:
    int m_errors = 0;
};

TEST_F(XConnectionTest, pendingRepliesAreReadOnceAndDiscardedWhenNobodyReadsThem)
{
    x11::XConnection *connection = x11::XConnection::instance();
    xcb_connection_t *c = connection->xcb();
    const xcb_window_t missing = xcb_generate_id(c);
    const auto askMissing = [&] { return xcb_get_property(c, false, missing, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0, 1); };
    ErrorCounter counter;
    connection->installEventFilter(&counter);

    { const x11::PendingReply<xcb_get_property_reply> unread{c, askMissing()}; }
    x11::PendingReply<xcb_get_property_reply> gone{c, askMissing()};
    x11::PendingReply<xcb_get_geometry_reply> root{c, xcb_get_geometry(c, connection->root())};
    const x11::PendingReply<xcb_get_geometry_reply> moved = std::move(root);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->width, connection->screen()->width_in_pixels);
    EXPECT_EQ(moved.get(), moved.get()) << "read once";
    EXPECT_FALSE(gone);
    EXPECT_EQ(gone.errorCode(), XCB_WINDOW);

    connection->dispatchPendingEvents();
    EXPECT_EQ(counter.errors(), 0) << "errors of read or discarded requests stay out of the event queue";
    connection->removeEventFilter(&counter);
}

TEST_F(XConnectionTest, selectingAndDeselectingEventsKeepTheRestOfTheSelection)
{
    xcb_connection_t *c = x11::XConnection::instance()->xcb();
    const xcb_window_t root = x11::XConnection::instance()->root();
    const auto mask = [&] {
        const x11::PendingReply<xcb_get_window_attributes_reply> attributes{c, xcb_get_window_attributes(c, root)};
        return attributes ? attributes->your_event_mask : ~0u;
    };
    const uint32_t selected = XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW
        | XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &selected);

    EXPECT_TRUE(x11::deselectEvents(c, root, XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW));
    EXPECT_EQ(mask(), uint32_t(XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY));
    EXPECT_TRUE(x11::deselectEvents(c, root, XCB_EVENT_MASK_ENTER_WINDOW)) << "nothing left to take";
    EXPECT_TRUE(x11::selectEvents(c, root, XCB_EVENT_MASK_ENTER_WINDOW));
    EXPECT_EQ(mask(), uint32_t(XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_PROPERTY_CHANGE
                               | XCB_EVENT_MASK_STRUCTURE_NOTIFY));
    EXPECT_FALSE(x11::deselectEvents(c, xcb_generate_id(c), XCB_EVENT_MASK_ENTER_WINDOW)) << "a missing window";
}

TEST_F(XConnectionTest, errorsAreNamedByRequestAndError)
{
    xcb_connection_t *c = x11::XConnection::instance()->xcb();
    const xcb_window_t missing = xcb_generate_id(c);

    xcb_generic_error_t *raw = nullptr;
    x11::XReply<xcb_get_property_reply_t> property{xcb_get_property_reply(
        c, xcb_get_property(c, false, missing, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0, 1), &raw)};
    const x11::XReply<xcb_generic_error_t> badWindow{raw};
    raw = nullptr;
    x11::XReply<xcb_randr_get_output_info_reply_t> output{
        xcb_randr_get_output_info_reply(c, xcb_randr_get_output_info(c, 1, XCB_CURRENT_TIME), &raw)};
    const x11::XReply<xcb_generic_error_t> badOutput{raw};
    ASSERT_TRUE(badWindow && badOutput);
    const QString missingId = QString::number(missing, 16);
    EXPECT_EQ(x11::describeError(c, *badWindow), u"BadWindow (3) in GetProperty (20) on resource 0x"_s + missingId);
    EXPECT_TRUE(x11::describeError(c, *badOutput).startsWith(u"BadOutput ("_s))
        << x11::describeError(c, *badOutput).toStdString();
    EXPECT_TRUE(x11::describeError(c, *badOutput).contains(u" in RANDR GetOutputInfo (9) on resource 0x1"_s))
        << x11::describeError(c, *badOutput).toStdString();

    // Codes outside the tables keep their numbers.
    xcb_generic_error_t unknown{};
    unknown.error_code = 200;
    unknown.major_code = 120;
    unknown.resource_id = 0x42;
    EXPECT_EQ(x11::describeError(c, unknown), u"error 200 in request 120 on resource 0x42"_s);
    unknown.major_code = 250;
    unknown.minor_code = 3;
    EXPECT_EQ(x11::describeError(c, unknown), u"error 200 in request 250.3 on resource 0x42"_s);
    unknown.error_code = XCB_ACCESS;
    unknown.major_code = XCB_GRAB_KEY;
    EXPECT_EQ(x11::describeError(nullptr, unknown), u"BadAccess (10) in GrabKey (33) on resource 0x42"_s);
}

// A server started without RandR: a RandR request would make libxcb close the connection.
class NoRandrServer
{
public:
    NoRandrServer()
    {
        m_server.setProgram(u"Xvfb"_s);
        m_server.setArguments({u"-displayfd"_s, u"1"_s, u"-nolisten"_s, u"tcp"_s, u"-extension"_s, u"RANDR"_s});
        m_server.setStandardErrorFile(QProcess::nullDevice());
        m_server.start();
        QByteArray number;
        waitUntil(
            [&] {
                m_server.waitForReadyRead(50);
                number += m_server.readAllStandardOutput();
                return number.contains('\n') || m_server.state() != QProcess::Running;
            },
            10000);
        if (number.contains('\n'))
            m_display = ':' + number.trimmed();
    }
    ~NoRandrServer()
    {
        m_server.terminate();
        if (!m_server.waitForFinished(3000))
            m_server.kill();
    }
    QByteArray display() const { return m_display; }

private:
    QProcess m_server;
    QByteArray m_display;
};

TEST(XConnectionWithoutRandr, screensReadEmptyAndTheConnectionStaysOpen)
{
    int argc = 1;
    char name[] = "paneo-x11-test";
    char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    NoRandrServer server;
    ASSERT_FALSE(server.display().isEmpty()) << "Xvfb did not start";
    qputenv("DISPLAY", server.display());

    x11::XConnection *connection = x11::XConnection::instance();
    ASSERT_TRUE(connection->isValid());
    EXPECT_TRUE(x11::XRandrMonitors::read(*connection).isEmpty());
    EXPECT_FALSE(x11::XServerCapabilities::probe(connection).hasRandr15);
    x11::XScreenWatcher::instance();
    EXPECT_TRUE(connection->isValid());
    delete connection;
}

} // namespace
