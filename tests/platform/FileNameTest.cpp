// File names as bytes: a name that is not UTF-8 survives a QString and opens
// the file it names; people see U+FFFD for each byte that is not UTF-8.

#include <FileName.h>
#include <RegularFile.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace Qt::Literals::StringLiterals;
using namespace paneo::platform;

namespace {

TEST(FileNameTest, EveryNameRoundTripsAndShowsItsStrayBytesAsReplacementCharacters)
{
    struct Case {
        QByteArray bytes;
        QString shown;
    };
    const Case cases[] = {
        {"layouts.paneo", u"layouts.paneo"_s},
        {"/tmp/\xc3\xbc layouts.paneo", u"/tmp/\u00fc layouts.paneo"_s},
        {"\xff\xfe.paneo", u"\ufffd\ufffd.paneo"_s},
        {"cut \xc3", u"cut \ufffd"_s},
        {"\xc3\xbc\xc3", u"\u00fc\ufffd"_s},
        {"surrogate \xed\xa0\x80", u"surrogate \ufffd\ufffd\ufffd"_s},
        {"beyond \xf4\x90\x80\x80", u"beyond \ufffd\ufffd\ufffd\ufffd"_s},
        {"overlong \xc0\xaf", u"overlong \ufffd\ufffd"_s},
        {"\xf0\x9f\x98\x80 face", u"\U0001F600 face"_s},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.bytes.toHex().toStdString());
        const QString name = decodeFileName(test.bytes);
        EXPECT_EQ(encodeFileName(name), test.bytes);
        EXPECT_EQ(displayFileName(name), test.shown);
    }
}

TEST(FileNameTest, ARegularFileIsReadByTheBytesOfItsName)
{
    QTemporaryDir folder;
    const std::string path = folder.path().toStdString() + "/\xff\xfe.paneo";
    std::ofstream(path) << "[]";
    const RegularFile file = RegularFile::read(decodeFileName(QByteArray::fromStdString(path)), 16);
    EXPECT_EQ(file.status, RegularFile::Status::Read);
    EXPECT_EQ(file.bytes, "[]");
    std::filesystem::remove(path);
}

} // namespace
