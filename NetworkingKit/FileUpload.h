#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QUrl;

namespace NetworkingKit {

// A multipart/form-data body built in memory. Copies share one buffer.
class FileUpload
{
public:
    using Builder = std::function<void(FileUpload &upload)>;

    // Calls build once to add the parts, then closes the body. The boundary is
    // "Boundary-" and a new upper-case UUID unless one is given.
    explicit FileUpload(const Builder &build, QString boundary = newBoundary());

    static QString newBoundary();

    // Adds the whole content of a local regular file, typed by its extension;
    // the file name defaults to the file's own. Adds nothing and answers false
    // when the file cannot be read.
    bool append(const QUrl &fileUrl, const QString &name, const std::optional<QString> &fileName = std::nullopt);
    void append(const QByteArray &data, const QString &name, const std::optional<QString> &fileName,
                const QString &mimeType);

    // The bytes of one part. Quotes and line breaks in the name and file name
    // are percent-escaped, so neither can end the header field or add one.
    QByteArray part(const QString &name, const std::optional<QString> &fileName, const QString &mimeType,
                    const QByteArray &data) const;

    const QString &boundary() const { return m_boundary; }
    // The parts added so far and, once built, the closing delimiter.
    const QByteArray &body() const { return *m_body; }

private:
    std::shared_ptr<QByteArray> m_body;
    QString m_boundary;
};

} // namespace NetworkingKit
