#pragma once

#include <QString>
#include <QStringList>

class QUrl;

namespace NetworkingKit {

// The MIME type of a file by its name's extension; "application/octet-stream"
// for no extension or an unknown one.
QString mimeType(const QUrl &fileUrl);

// "image/png", "image/gif", "image/bmp", "image/jpeg", "image/tiff".
const QStringList &imageMIMETypes();

} // namespace NetworkingKit
