#include "MimeType.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace NetworkingKit {

QString mimeType(const QUrl &fileUrl)
{
    const QString suffix = QFileInfo(fileUrl.path()).suffix();
    if (suffix.isEmpty())
        return u"application/octet-stream"_s;
    // By the extension alone: the file need not exist, and whole-name globs
    // (such as README*) must not decide.
    return QMimeDatabase().mimeTypeForFile(u"file."_s + suffix, QMimeDatabase::MatchExtension).name();
}

const QStringList &imageMIMETypes()
{
    static const QStringList types{u"image/png"_s, u"image/gif"_s, u"image/bmp"_s, u"image/jpeg"_s, u"image/tiff"_s};
    return types;
}

} // namespace NetworkingKit
