#include "FileUpload.h"

#include "MimeType.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QUrl>
#include <QUuid>

#include <cstring>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

namespace NetworkingKit {

namespace {

// The escaping of names in multipart/form-data that browsers use (WHATWG):
// a quote or a line break would otherwise end the quoted value or the line.
QByteArray escapedFieldValue(const QString &value)
{
    QByteArray escaped = value.toUtf8();
    escaped.replace('"', "%22");
    escaped.replace('\r', "%0D");
    escaped.replace('\n', "%0A");
    return escaped;
}

// Whether an open file is a regular one: the type of what was opened, not of the path.
bool isRegular(const QFile &file)
{
    struct stat status {};
    return ::fstat(file.handle(), &status) == 0 && S_ISREG(status.st_mode);
}

// The body read piece by piece: files are opened as the reading reaches them.
class BodyDevice : public QIODevice
{
public:
    explicit BodyDevice(std::shared_ptr<const QList<FileUpload::Piece>> pieces)
        : m_pieces(std::move(pieces))
    {
        for (const FileUpload::Piece &piece : *m_pieces)
            m_size += piece.size();
        // Unbuffered: pos() in readData() is where the reading is.
        QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    qint64 size() const override { return m_size; }

protected:
    qint64 readData(char *data, qint64 maximum) override
    {
        qint64 start = 0;
        for (qsizetype index = 0; index < m_pieces->size(); ++index) {
            const FileUpload::Piece &piece = m_pieces->at(index);
            const qint64 offset = pos() - start;
            start += piece.size();
            if (offset >= piece.size())
                continue;
            const qint64 length = std::min(maximum, piece.size() - offset);
            if (piece.path.isEmpty()) {
                std::memcpy(data, piece.bytes.constData() + offset, size_t(length));
                return length;
            }
            return readFile(index, piece, offset, data, length);
        }
        return 0;
    }

    qint64 writeData(const char *, qint64) override { return -1; }

private:
    qint64 readFile(qsizetype index, const FileUpload::Piece &piece, qint64 offset, char *data, qint64 length)
    {
        if (m_fileIndex != index) {
            m_file = std::make_unique<QFile>(piece.path);
            m_fileIndex = index;
            if (!m_file->open(QIODevice::ReadOnly) || !isRegular(*m_file)) {
                setErrorString(u"Cannot read "_s + piece.path);
                return -1;
            }
        }
        if (!m_file->seek(offset) || m_file->read(data, length) != length) {
            setErrorString(u"The file "_s + piece.path + u" changed while it was sent"_s);
            return -1;
        }
        return length;
    }

    std::shared_ptr<const QList<FileUpload::Piece>> m_pieces;
    qint64 m_size = 0;
    std::unique_ptr<QFile> m_file;
    qsizetype m_fileIndex = -1;
};

} // namespace

FileUpload::FileUpload(const Builder &build, QString boundary)
    : m_pieces(std::make_shared<QList<Piece>>())
    , m_boundary(std::move(boundary))
{
    if (build)
        build(*this);
    add("--" + m_boundary.toUtf8() + "--");
}

QString FileUpload::newBoundary()
{
    return u"Boundary-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

bool FileUpload::append(const QUrl &fileUrl, const QString &name, const std::optional<QString> &fileName)
{
    const QString path = fileUrl.toLocalFile();
    // Checked before opening: opening a FIFO would wait for a writer.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !isRegular(file))
        return false;
    add(partHeader(name, fileName.value_or(QFileInfo(path).fileName()), mimeType(fileUrl)));
    m_pieces->append({{}, path, file.size()});
    add("\r\n");
    return true;
}

void FileUpload::append(const QByteArray &data, const QString &name, const std::optional<QString> &fileName,
                        const QString &mimeType)
{
    add(partHeader(name, fileName, mimeType) + data + "\r\n");
}

QByteArray FileUpload::partHeader(const QString &name, const std::optional<QString> &fileName,
                                  const QString &mimeType) const
{
    QByteArray bytes = "--" + m_boundary.toUtf8() + "\r\n";
    bytes += "Content-Disposition: form-data; name=\"" + escapedFieldValue(name) + "\";";
    if (fileName)
        bytes += " filename=\"" + escapedFieldValue(*fileName) + '"';
    bytes += "\r\n";
    bytes += "Content-Type: " + mimeType.toUtf8() + "\r\n";
    bytes += "\r\n";
    return bytes;
}

qint64 FileUpload::size() const
{
    qint64 total = 0;
    for (const Piece &piece : std::as_const(*m_pieces))
        total += piece.size();
    return total;
}

std::unique_ptr<QIODevice> FileUpload::open() const
{
    // The device reads the parts as they are now; parts added later are not in it.
    return std::make_unique<BodyDevice>(std::make_shared<const QList<Piece>>(*m_pieces));
}

void FileUpload::add(QByteArray bytes)
{
    m_pieces->append({std::move(bytes), {}, 0});
}

} // namespace NetworkingKit
