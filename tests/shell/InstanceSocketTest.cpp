// The instance socket against peers that misbehave: forged list counts and
// path lengths, requests cut short, peers that go away. Every such peer is
// dropped, its socket released, and the instance keeps answering.
#include "desktop/SingleInstance.h"
#include <WaitUntil.h>

#include <QDataStream>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using paneo::SingleInstance;
using paneo::test::waitUntil;

namespace {

class InstanceSocketTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(instance.listen(
            [this](const QString &path) {
                opened.append(path);
                return true;
            },
            socketPath));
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
        QByteArray request;
        QDataStream out(&request, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_4);
        out << QStringList{path};
        peer.write(request);
        return waitUntil([&peer] { return peer.bytesAvailable() > 0; });
    }

    qsizetype openSockets() const { return instance.findChildren<QLocalSocket *>().size(); }

    QTemporaryDir directory;
    const QString socketPath = directory.filePath(u"instance"_s);
    SingleInstance instance;
    QStringList opened;
};

QByteArray bigEndian(quint32 value)
{
    const char bytes[] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    return QByteArray(bytes, 4);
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
        {"a count of 2^32 - 1", bigEndian(0xffffffff)},
        {"a count of 0x30000000", bigEndian(0x30000000)},
        {"more paths than a request can hold", bigEndian(100000) + pathBytes(1)},
        {"a path longer than any file name", bigEndian(1) + pathBytes(5000)},
        {"a path length of 2^31", bigEndian(1) + bigEndian(0x80000000)},
        {"an odd path length", bigEndian(1) + bigEndian(3) + "abc"},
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
        cutShort.write(bigEndian(2) + pathBytes(3));
        cutShort.flush();
        ASSERT_TRUE(isAnswered(u"/tmp/%1.paneo"_s.arg(i)));
    }
    EXPECT_EQ(opened.size(), 50);
    EXPECT_TRUE(waitUntil([this] { return openSockets() == 0; })) << openSockets() << " sockets left";
}
