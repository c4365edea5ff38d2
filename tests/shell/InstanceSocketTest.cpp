// The instance socket against peers that misbehave: forged list counts and
// path lengths, requests cut short, peers that go away, bursts of idle or
// incomplete connections. Every such peer is dropped, its socket released,
// the connections open at once stay capped, and the instance keeps answering.
#include "desktop/SingleInstance.h"
#include <WaitUntil.h>

#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using paneo::SingleInstance;
using paneo::test::waitUntil;

namespace {

constexpr int connectionLimit = 4;
constexpr int requestTimeoutMs = 300;

class InstanceSocketTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(instance.claim(socketPath), SingleInstance::Claim::Claimed);
        ASSERT_TRUE(instance.listen());
        instance.setHandler([this](const SingleInstance::Request &request) {
            opened += request.paths;
            return SingleInstance::Answer{};
        });
    }

    // Sends the bytes and tells whether the instance hung up on us.
    bool isDropped(const QByteArray &bytes)
    {
        QLocalSocket peer;
        peer.connectToServer(socketPath);
        if (!peer.waitForConnected(1000))
            return false;
        peer.write(bytes);
        peer.flush();
        return waitUntil([&peer] { return peer.state() == QLocalSocket::UnconnectedState; }, 5000);
    }

    // A well-formed request for one path; true when the instance answered it.
    bool isAnswered(const QString &path)
    {
        QLocalSocket peer;
        peer.connectToServer(socketPath);
        if (!peer.waitForConnected(1000))
            return false;
        peer.write(SingleInstance::encodeRequest({.paths = {path}}));
        return waitUntil([&peer] { return peer.bytesAvailable() > 0; });
    }

    std::unique_ptr<QLocalSocket> connectedPeer()
    {
        auto peer = std::make_unique<QLocalSocket>();
        peer->connectToServer(socketPath);
        // The system queues the connection whether or not the instance takes it.
        EXPECT_TRUE(peer->waitForConnected(1000));
        return peer;
    }

    qsizetype openSockets() const { return instance.findChildren<QLocalSocket *>().size(); }

    QTemporaryDir directory;
    const QString socketPath = directory.filePath(u"instance"_s);
    SingleInstance instance{SingleInstance::Limits{connectionLimit, requestTimeoutMs}};
    QStringList opened;
};

QByteArray bigEndian(quint32 value)
{
    const char bytes[] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    return QByteArray(bytes, 4);
}

// The request's head: no user time, no startup id.
QByteArray head()
{
    return SingleInstance::encodeRequest({}).chopped(4);
}

QByteArray pathBytes(qsizetype characters)
{
    QByteArray bytes = bigEndian(quint32(characters * 2));
    for (qsizetype i = 0; i < characters; ++i)
        bytes += QByteArray("\0a", 2);
    return bytes;
}

} // namespace

TEST_F(InstanceSocketTest, ForgedCountsAndLengthsDropThePeer)
{
    const struct {
        const char *name;
        QByteArray request;
    } cases[] = {
        {"a count of 2^32 - 1", head() + bigEndian(0xffffffff)},
        {"a count of 0x30000000", head() + bigEndian(0x30000000)},
        {"more paths than a request can hold", head() + bigEndian(100000) + pathBytes(1)},
        {"a path longer than any file name", head() + bigEndian(1) + pathBytes(5000)},
        {"a path length of 2^31", head() + bigEndian(1) + bigEndian(0x80000000)},
        {"an odd path length", head() + bigEndian(1) + bigEndian(3) + "abc"},
        {"a startup id length of 2^32 - 1", head().first(8) + bigEndian(0xffffffff)},
        {"a startup id with a quote", head().first(8) + bigEndian(3) + "a\"b" + bigEndian(0)},
        {"a request of an older version", bigEndian(1) + pathBytes(3)},
        {"more than a request may hold", head() + bigEndian(40) + pathBytes(4000).repeated(40)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(isDropped(c.request));
    }
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(waitUntil([this] { return openSockets() == 0; }));
    EXPECT_TRUE(isAnswered(u"/tmp/after.paneo"_s)) << "the instance still answers";
}

TEST_F(InstanceSocketTest, SocketsOfEndedConnectionsAreReleased)
{
    for (int i = 0; i < 50; ++i) {
        QLocalSocket silent;
        silent.connectToServer(socketPath);
        ASSERT_TRUE(silent.waitForConnected(1000));
        QLocalSocket cutShort;
        cutShort.connectToServer(socketPath);
        ASSERT_TRUE(cutShort.waitForConnected(1000));
        cutShort.write(head() + bigEndian(2) + pathBytes(3));
        cutShort.flush();
        ASSERT_TRUE(isAnswered(u"/tmp/%1.paneo"_s.arg(i)));
    }
    EXPECT_EQ(opened.size(), 50);
    EXPECT_TRUE(waitUntil([this] { return openSockets() == 0; })) << openSockets() << " sockets left";
}

// Idle peers and peers that never finish their request hold a connection only
// until the timeout, never more than the limit at once, and never more than a
// request's bytes each; the others wait their turn and the socket stays.
TEST_F(InstanceSocketTest, ABurstOfIdleAndIncompleteConnectionsIsCappedAndTimedOut)
{
    // 31 of 32 paths of 4,000 characters: 248 KB, and never whole.
    const QByteArray incomplete = head() + bigEndian(32) + pathBytes(4000).repeated(31);
    ASSERT_LT(incomplete.size(), SingleInstance::maximumRequestSize);
    std::vector<std::unique_ptr<QLocalSocket>> peers;
    for (int i = 0; i < 40; ++i) {
        peers.push_back(connectedPeer());
        if (i % 2 == 1)
            peers.back()->write(incomplete);
    }
    qsizetype mostOpen = 0;
    qint64 mostBuffered = 0;
    const bool allDropped = waitUntil(
        [&] {
            mostOpen = std::max(mostOpen, openSockets());
            for (const QLocalSocket *socket : instance.findChildren<QLocalSocket *>())
                mostBuffered = std::max(mostBuffered, socket->bytesAvailable());
            return std::all_of(peers.begin(), peers.end(), [](const auto &peer) {
                return peer->state() == QLocalSocket::UnconnectedState;
            });
        },
        30000);
    EXPECT_TRUE(allDropped) << "every idle or incomplete peer is dropped in the end";
    EXPECT_LE(mostOpen, connectionLimit);
    EXPECT_LE(mostBuffered, SingleInstance::maximumRequestSize + 1);
    EXPECT_TRUE(QFile::exists(socketPath));
    EXPECT_TRUE(isAnswered(u"/tmp/after-the-burst.paneo"_s));
    EXPECT_EQ(opened, QStringList{u"/tmp/after-the-burst.paneo"_s});
}
