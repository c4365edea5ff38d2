#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QIODevice;
class QUrl;

namespace NetworkingKit {

// A multipart/form-data body. Files are not read into memory: open() gives a
// device that reads each one when the upload reaches it. Copies share the parts.
class FileUpload
{
public:
    using Builder = std::function<void(FileUpload &upload)>;

    // Calls build once to add the parts, then closes the body. The boundary is
    // "Boundary-" and a new upper-case UUID unless one is given.
    explicit FileUpload(const Builder &build, QString boundary = newBoundary());

    static QString newBoundary();

    // Adds a local regular file (a link counts as its target), typed by its
    // extension; the file name defaults to the file's own. Its size is taken
    // now and is what goes out. Adds nothing and answers false when it is not
    // a regular file or cannot be read.
    bool append(const QUrl &fileUrl, const QString &name, const std::optional<QString> &fileName = std::nullopt);
    void append(const QByteArray &data, const QString &name, const std::optional<QString> &fileName,
                const QString &mimeType);

    // The header of one part. Quotes and line breaks in the name and file name
    // are percent-escaped, so neither can end the header field or add one.
    QByteArray partHeader(const QString &name, const std::optional<QString> &fileName, const QString &mimeType) const;

    const QString &boundary() const { return m_boundary; }
    // The body's length in bytes: the parts added so far and, once built, the closing delimiter.
    qint64 size() const;
    // A new device, open for reading, over the whole body. Reading fails when
    // a file has gone or shrunk since it was added.
    std::unique_ptr<QIODevice> open() const;

    // Bytes given, or a file's path and the size it had when it was added.
    struct Piece {
        QByteArray bytes;
        QString path;
        qint64 fileSize = 0;

        qint64 size() const { return path.isEmpty() ? bytes.size() : fileSize; }
    };

private:
    void add(QByteArray bytes);

    std::shared_ptr<QList<Piece>> m_pieces;
    QString m_boundary;
};

} // namespace NetworkingKit
