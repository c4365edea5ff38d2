// The instance's listening socket when the process has no file descriptor
// left: accept() fails, the failure is reported, the socket and its file stay,
// and the queued connection is taken as soon as there is room again.
#include "LocalListener.h"
#include <WaitUntil.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using paneo::platform::LocalListener;
using paneo::test::waitUntil;

namespace {

// Connects without taking a new descriptor: the socket is made beforehand.
bool connectTo(int socket, const QString &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    qstrncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof address.sun_path);
    return ::connect(socket, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
}

} // namespace

TEST(LocalListener, AFailedAcceptIsReportedAndRetriedWithTheSocketKept)
{
    QTemporaryDir directory;
    const QString path = directory.filePath(u"instance"_s);
    LocalListener listener;
    QString error;
    ASSERT_TRUE(listener.listen(path, &error)) << error.toStdString();
    EXPECT_EQ(QFileInfo(path).permissions() & 0x0077, 0) << "only this user";
    QList<qintptr> accepted;
    QStringList failures;
    QObject::connect(&listener, &LocalListener::accepted, [&accepted](qintptr descriptor) { accepted.append(descriptor); });
    QObject::connect(&listener, &LocalListener::acceptFailed, [&failures](const QString &reason) { failures.append(reason); });

    const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(client, 0);
    rlimit original{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &original), 0);
    // No descriptor is free below the limit: the next one anybody asks for fails.
    const int lowestFree = ::fcntl(0, F_DUPFD_CLOEXEC, 0);
    ASSERT_GE(lowestFree, 0);
    ::close(lowestFree);
    const rlimit exhausted{rlim_t(lowestFree), original.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &exhausted), 0);

    ASSERT_TRUE(connectTo(client, path));
    const bool failed = waitUntil([&failures] { return !failures.isEmpty(); });
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &original), 0);
    EXPECT_TRUE(failed) << "the failed accept is reported";
    EXPECT_TRUE(accepted.isEmpty());
    EXPECT_TRUE(listener.isListening());
    EXPECT_TRUE(QFile::exists(path));

    EXPECT_TRUE(waitUntil([&accepted] { return accepted.size() == 1; })) << "taken once there is room";
    for (const qintptr descriptor : std::as_const(accepted))
        ::close(int(descriptor));
    ::close(client);
}
