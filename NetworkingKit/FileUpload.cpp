#include "FileUpload.h"

#include "MimeType.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QUuid>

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

} // namespace

FileUpload::FileUpload(const Builder &build, QString boundary)
    : m_body(std::make_shared<QByteArray>())
    , m_boundary(std::move(boundary))
{
    if (build)
        build(*this);
    *m_body += "--" + m_boundary.toUtf8() + "--";
}

QString FileUpload::newBoundary()
{
    return u"Boundary-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

bool FileUpload::append(const QUrl &fileUrl, const QString &name, const std::optional<QString> &fileName)
{
    const QString path = fileUrl.toLocalFile();
    QFile file(path);
    if (path.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    append(data, name, fileName.value_or(QFileInfo(path).fileName()), mimeType(fileUrl));
    return true;
}

void FileUpload::append(const QByteArray &data, const QString &name, const std::optional<QString> &fileName,
                        const QString &mimeType)
{
    *m_body += part(name, fileName, mimeType, data);
}

QByteArray FileUpload::part(const QString &name, const std::optional<QString> &fileName, const QString &mimeType,
                            const QByteArray &data) const
{
    QByteArray bytes = "--" + m_boundary.toUtf8() + "\r\n";
    bytes += "Content-Disposition: form-data; name=\"" + escapedFieldValue(name) + "\";";
    if (fileName)
        bytes += " filename=\"" + escapedFieldValue(*fileName) + '"';
    bytes += "\r\n";
    bytes += "Content-Type: " + mimeType.toUtf8() + "\r\n";
    bytes += "\r\n";
    bytes += data + "\r\n";
    return bytes;
}

} // namespace NetworkingKit
