#include <RegularFile.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace paneo::platform;

namespace {

QByteArray readWithStd(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return QByteArray::fromStdString(std::string(std::istreambuf_iterator<char>(in), {}));
}

// Files under /proc state a size of 0 and are read to their end all the same.
TEST(RegularFileTest, AFileIsReadToItsEndWhateverSizeItStates)
{
    QTemporaryDir folder;
    const std::string written = folder.path().toStdString() + "/written";
    std::ofstream(written) << std::string(100 * 1024, 'x');
    for (const std::string path : {std::string("/proc/self/comm"), std::string("/proc/self/status"), written}) {
        SCOPED_TRACE(path);
        const QByteArray expected = readWithStd(path);
        ASSERT_FALSE(expected.isEmpty());
        const RegularFile file = RegularFile::read(QString::fromStdString(path), 1024 * 1024);
        EXPECT_EQ(file.status, RegularFile::Status::Read);
        // /proc/self/status names this process's own figures, which may move between the reads.
        if (path == "/proc/self/status")
            EXPECT_TRUE(file.bytes.startsWith(expected.left(expected.indexOf('\n') + 1)));
        else
            EXPECT_EQ(file.bytes, expected);
    }
}

TEST(RegularFileTest, TheCapHoldsWhateverSizeAFileStates)
{
    QTemporaryDir folder;
    const std::string path = folder.path().toStdString() + "/sixteen";
    std::ofstream(path) << "0123456789abcdef";
    struct Case {
        std::string path;
        qint64 cap;
        RegularFile::Status status;
    };
    const Case cases[] = {
        {path, 16, RegularFile::Status::Read},
        {path, 15, RegularFile::Status::TooLarge},
        {"/proc/self/status", 16, RegularFile::Status::TooLarge},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path + " capped at " + std::to_string(c.cap));
        const RegularFile file = RegularFile::read(QString::fromStdString(c.path), c.cap);
        EXPECT_EQ(file.status, c.status);
        EXPECT_LE(file.bytes.size(), c.cap);
    }
}

} // namespace
