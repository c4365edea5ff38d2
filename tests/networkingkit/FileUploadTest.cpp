// Multipart bodies byte for byte, read as they would go out; files read only
// then, links as their targets, anything but a regular file refused; the
// escaping of part names, and MIME types by extension.

#include <FileUpload.h>
#include <HTTPEndpoint.h>
#include <MimeType.h>

#include <QFile>
#include <QIODevice>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;
using namespace NetworkingKit;

namespace {

QUrl writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content)
{
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return QUrl::fromLocalFile(file.fileName());
}

// The whole body as the upload reads it, in small steps.
QByteArray body(const FileUpload &upload)
{
    const std::unique_ptr<QIODevice> device = upload.open();
    QByteArray bytes;
    while (!device->atEnd()) {
        const QByteArray chunk = device->read(3);
        if (chunk.isEmpty())
            break;
        bytes += chunk;
    }
    EXPECT_EQ(bytes.size(), upload.size()) << "the length announced is the length sent";
    return bytes;
}

} // namespace

TEST(FileUpload, OneFileGivesExactBytes)
{
    // A file part: delimiter, disposition with file name, type, blank line, content; then the closing delimiter.
    QTemporaryDir dir;
    const QUrl file = writeFile(dir, u"a.png"_s, "xyz");
    bool appended = false;
    const FileUpload upload([&](FileUpload &u) { appended = u.append(file, u"file"_s); }, u"Boundary-TEST"_s);

    EXPECT_TRUE(appended);
    EXPECT_EQ(body(upload), QByteArray("--Boundary-TEST\r\n"
                                        "Content-Disposition: form-data; name=\"file\"; filename=\"a.png\"\r\n"
                                        "Content-Type: image/png\r\n"
                                        "\r\n"
                                        "xyz\r\n"
                                        "--Boundary-TEST--"));
}

TEST(FileUpload, PartsInOrderAndWithoutFileName)
{
    // A part without a file name ends its disposition line with the semicolon; a given name replaces the file's.
    QTemporaryDir dir;
    const QUrl file = writeFile(dir, u"notes"_s, "n");
    const FileUpload upload(
        [&](FileUpload &u) {
            u.append("1"_ba, u"first"_s, std::nullopt, u"text/plain"_s);
            u.append(file, u"second"_s, u"renamed.txt"_s);
        },
        u"B"_s);

    EXPECT_EQ(body(upload), QByteArray("--B\r\nContent-Disposition: form-data; name=\"first\";\r\n"
                                        "Content-Type: text/plain\r\n\r\n1\r\n"
                                        "--B\r\nContent-Disposition: form-data; name=\"second\"; filename=\"renamed.txt\"\r\n"
                                        "Content-Type: application/octet-stream\r\n\r\nn\r\n"
                                        "--B--"));
}

TEST(FileUpload, NamesCannotBreakOutOfTheirField)
{
    // Quotes and line breaks in names are escaped, so a name cannot add header fields or parts.
    const FileUpload upload(
        [](FileUpload &u) {
            u.append("x"_ba, u"a\"; filename=\"evil"_s, u"b\"\r\nContent-Type: text/html\r\n\r\n.txt"_s,
                     u"text/plain"_s);
        },
        u"B"_s);

    EXPECT_EQ(body(upload),
              QByteArray("--B\r\nContent-Disposition: form-data; name=\"a%22; filename=%22evil\"; "
                         "filename=\"b%22%0D%0AContent-Type: text/html%0D%0A%0D%0A.txt\"\r\n"
                         "Content-Type: text/plain\r\n\r\nx\r\n--B--"));
}

TEST(FileUpload, OnlyRegularFilesAreAdded)
{
    // A missing file, a folder, a FIFO (which would block the opening) and
    // links to them are refused and leave the body as it was; a link to a
    // file adds its target's bytes.
    QTemporaryDir dir;
    const QString fifo = dir.filePath(u"fifo"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    writeFile(dir, u"target.txt"_s, "target");
    ASSERT_TRUE(QFile::link(dir.filePath(u"target.txt"_s), dir.filePath(u"link.txt"_s)));
    ASSERT_TRUE(QFile::link(fifo, dir.filePath(u"fifo-link"_s)));
    ASSERT_TRUE(QFile::link(dir.path(), dir.filePath(u"folder-link"_s)));
    const char *refused[] = {"absent.png", "", "fifo", "fifo-link", "folder-link"};
    QList<bool> added;
    bool link = false;
    const FileUpload upload(
        [&](FileUpload &u) {
            for (const char *name : refused)
                added.append(u.append(QUrl::fromLocalFile(dir.filePath(QString::fromLatin1(name))), u"file"_s));
            link = u.append(QUrl::fromLocalFile(dir.filePath(u"link.txt"_s)), u"file"_s, u"l"_s);
        },
        u"B"_s);

    EXPECT_EQ(added, QList<bool>(std::size(refused), false));
    EXPECT_TRUE(link);
    EXPECT_EQ(body(upload), "--B\r\nContent-Disposition: form-data; name=\"file\"; filename=\"l\"\r\n"
                            "Content-Type: text/plain\r\n\r\ntarget\r\n--B--"_ba);
}

TEST(FileUpload, AFileIsReadWhenTheBodyIsReadAndAChangedOneFailsIt)
{
    // The size is taken when the file is added; its bytes when the body is
    // read. A file that has gone or shrunk by then fails the read.
    QTemporaryDir dir;
    const QUrl file = writeFile(dir, u"a.bin"_s, "0123456789");
    const FileUpload upload([&](FileUpload &u) { u.append(file, u"file"_s); }, u"B"_s);
    writeFile(dir, u"a.bin"_s, "abcdefghij");
    EXPECT_TRUE(body(upload).contains("\r\n\r\nabcdefghij\r\n--B--"));

    writeFile(dir, u"a.bin"_s, "short");
    const std::unique_ptr<QIODevice> shrunk = upload.open();
    EXPECT_LT(shrunk->read(upload.size()).size(), upload.size());
    QFile::remove(file.toLocalFile());
    const std::unique_ptr<QIODevice> gone = upload.open();
    EXPECT_LT(gone->read(upload.size()).size(), upload.size());
}

TEST(FileUpload, GeneratedBoundaryIsAnUpperCaseUuid)
{
    // "Boundary-" and a canonical upper-case UUID, new for every body; copies share the bytes.
    const FileUpload first({});
    const FileUpload second({});
    static const QRegularExpression form(u"^Boundary-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"_s);
    EXPECT_TRUE(form.match(first.boundary()).hasMatch()) << qPrintable(first.boundary());
    EXPECT_NE(first.boundary(), second.boundary());

    FileUpload copy = first;
    copy.append("late"_ba, u"x"_s, std::nullopt, u"text/plain"_s);
    EXPECT_TRUE(body(first).endsWith("late\r\n"));
}

TEST(MimeType, ByExtension)
{
    // Image extensions give the image types, anything unknown or missing the octet stream.
    const struct {
        const char *path;
        const char *type;
    } cases[] = {
        {"/tmp/a.png", "image/png"},
        {"/tmp/a.gif", "image/gif"},
        {"/tmp/a.bmp", "image/bmp"},
        {"/tmp/a.jpeg", "image/jpeg"},
        {"/tmp/a.tiff", "image/tiff"},
        {"/tmp/a.PNG", "image/png"},
        {"/tmp/README", "application/octet-stream"},
        {"/tmp/a.unknownextension", "application/octet-stream"},
        {"/tmp/a.", "application/octet-stream"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(mimeType(QUrl::fromLocalFile(QString::fromLatin1(c.path))), QString::fromLatin1(c.type)) << c.path;
    EXPECT_EQ(imageMIMETypes(),
              QStringList({u"image/png"_s, u"image/gif"_s, u"image/bmp"_s, u"image/jpeg"_s, u"image/tiff"_s}));
}

TEST(Endpoint, AddressAndQuery)
{
    // Query items are encoded strictly ("+" survives as %2B); no "?" without items; only https or loopback http.
    Endpoint endpoint;
    endpoint.host = u"api.example.com"_s;
    endpoint.path = u"/v1/items"_s;
    EXPECT_EQ(endpoint.url()->toString(QUrl::FullyEncoded), u"https://api.example.com/v1/items"_s);

    endpoint.parameters = QMap<QString, QString>{};
    EXPECT_EQ(endpoint.url()->toString(QUrl::FullyEncoded), u"https://api.example.com/v1/items"_s);

    endpoint.parameters = QMap<QString, QString>{{u"key"_s, u"a+b c&d=e/é"_s}, {u"n+1"_s, u"#"_s}};
    EXPECT_EQ(endpoint.url()->toString(QUrl::FullyEncoded),
              u"https://api.example.com/v1/items?key=a%2Bb%20c%26d%3De%2F%C3%A9&n%2B1=%23"_s);

    const struct {
        const char *scheme;
        const char *host;
        bool permitted;
    } addresses[] = {
        {"https", "api.example.com", true},
        {"http", "127.0.0.1", true},
        {"http", "localhost", true},
        {"http", "api.example.com", false},
        {"ftp", "api.example.com", false},
        {"https", "", false},
    };
    for (const auto &a : addresses) {
        endpoint.scheme = QString::fromLatin1(a.scheme);
        endpoint.host = QString::fromLatin1(a.host);
        EXPECT_EQ(endpoint.url().has_value(), a.permitted) << a.scheme << "://" << a.host;
    }
}

TEST(Endpoint, AtConfiguredAddress)
{
    // A configured address gives scheme, host and port, and its path goes in front.
    const Endpoint endpoint =
        Endpoint::at(QUrl(u"http://127.0.0.1:8080/storage/"_s), u"/userLayouts/a"_s, HTTPMethod::Post);
    EXPECT_EQ(endpoint.url()->toString(QUrl::FullyEncoded), u"http://127.0.0.1:8080/storage/userLayouts/a"_s);
    EXPECT_EQ(methodName(endpoint.method), "POST");
    EXPECT_EQ(methodName(HTTPMethod::Update), "UPDATE");
}
