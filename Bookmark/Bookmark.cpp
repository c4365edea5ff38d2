#include "Bookmark.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMimeDatabase>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

namespace paneo {

namespace {

// What identifies one version of one file.
struct FileIdentity {
    QString path;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 mtime = 0; // nanoseconds since the epoch

    bool sameFile(const FileIdentity &other) const { return device == other.device && inode == other.inode; }
    bool sameContent(const FileIdentity &other) const { return size == other.size && mtime == other.mtime; }
};

void fail(Bookmark::Error *error, Bookmark::Error::Code code, const QString &message)
{
    if (error)
        *error = {code, message};
}

std::optional<FileIdentity> identify(const QString &path, Bookmark::Error *error)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        fail(error, Bookmark::Error::fileError, path + u": "_s + QString::fromLocal8Bit(std::strerror(errno)));
        return std::nullopt;
    }
    return FileIdentity{path, quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size),
                        qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

// Numbers travel as text: inodes and device numbers exceed a double's precision.
QByteArray encode(const FileIdentity &file)
{
    const QJsonObject object{
        {u"path"_s, file.path},
        {u"device"_s, QString::number(file.device)},
        {u"inode"_s, QString::number(file.inode)},
        {u"size"_s, QString::number(file.size)},
        {u"mtime"_s, QString::number(file.mtime)},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<FileIdentity> decode(const QByteArray &data)
{
    const QJsonDocument document = QJsonDocument::fromJson(data);
    const QJsonObject object = document.object();
    FileIdentity file;
    file.path = object.value(u"path"_s).toString();
    bool ok[4] = {};
    file.device = object.value(u"device"_s).toString().toULongLong(&ok[0]);
    file.inode = object.value(u"inode"_s).toString().toULongLong(&ok[1]);
    file.size = object.value(u"size"_s).toString().toLongLong(&ok[2]);
    file.mtime = object.value(u"mtime"_s).toString().toLongLong(&ok[3]);
    if (file.path.isEmpty() || !ok[0] || !ok[1] || !ok[2] || !ok[3])
        return std::nullopt;
    return file;
}

QString stateName(Bookmark::State state)
{
    switch (state) {
    case Bookmark::State::valid:
        return u"valid"_s;
    case Bookmark::State::stale:
        return u"stale"_s;
    case Bookmark::State::invalid:
        break;
    }
    return u"invalid"_s;
}

} // namespace

std::optional<Bookmark> Bookmark::fromURL(const QUrl &targetFileURL, Error *error)
{
    if (!targetFileURL.isLocalFile()) {
        fail(error, Error::invalidFileURL, targetFileURL.toDisplayString() + u" is not a file location"_s);
        return std::nullopt;
    }
    return fromPath(targetFileURL.toLocalFile(), error);
}

std::optional<Bookmark> Bookmark::fromPath(const QString &targetFilePath, Error *error)
{
    const QString canonical = QFileInfo(targetFilePath).canonicalFilePath();
    const auto file = identify(canonical.isEmpty() ? targetFilePath : canonical, error);
    if (!file)
        return std::nullopt;
    return Bookmark(encode(*file));
}

std::optional<Bookmark> Bookmark::fromData(const QByteArray &bookmarkData, bool validate, Error *error)
{
    Bookmark bookmark(bookmarkData);
    if (validate && !bookmark.resolve(error))
        return std::nullopt;
    return bookmark;
}

std::optional<Bookmark> Bookmark::fromJson(const QJsonObject &object)
{
    const QJsonValue value = object.value(u"bookmarkData"_s);
    if (!value.isString())
        return std::nullopt;
    const auto data = QByteArray::fromBase64Encoding(value.toString().toLatin1(),
                                                     QByteArray::AbortOnBase64DecodingErrors);
    if (!data)
        return std::nullopt;
    return Bookmark(*data);
}

QJsonObject Bookmark::toJson() const
{
    return {{u"bookmarkData"_s, bookmarkBase64()}};
}

QString Bookmark::bookmarkBase64() const
{
    return QString::fromLatin1(m_bookmarkData.toBase64());
}

std::optional<Bookmark::TargetURL> Bookmark::resolve(Error *error) const
{
    const auto recorded = decode(m_bookmarkData);
    if (!recorded) {
        fail(error, Error::fileError, u"The data is not a bookmark."_s);
        return std::nullopt;
    }
    const auto current = identify(recorded->path, error);
    if (!current)
        return std::nullopt;
    const bool unchanged = current->sameFile(*recorded) && current->sameContent(*recorded);
    return TargetURL{unchanged ? State::valid : State::stale, QUrl::fromLocalFile(recorded->path)};
}

Bookmark::State Bookmark::state() const
{
    const auto target = resolve();
    return target ? target->state : State::invalid;
}

std::optional<bool> Bookmark::requiresSecurityScope() const
{
    if (resolve())
        return std::nullopt;
    return false;
}

std::optional<QString> Bookmark::targetTypeIdentifier(Error *error) const
{
    const auto target = resolve(error);
    if (!target)
        return std::nullopt;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(target->url.toLocalFile());
    if (!type.isValid()) {
        fail(error, Error::cantAccessTargetUTType, u"The file's type cannot be read."_s);
        return std::nullopt;
    }
    return type.name();
}

std::optional<QMimeType> Bookmark::targetType(Error *error) const
{
    const auto identifier = targetTypeIdentifier(error);
    if (!identifier)
        return std::nullopt;
    const QMimeType type = QMimeDatabase().mimeTypeForName(*identifier);
    if (!type.isValid()) {
        fail(error, Error::invalidTargetUTType, *identifier + u" is not a known type."_s);
        return std::nullopt;
    }
    return type;
}

std::optional<QVariantMap> Bookmark::resourceValues(const QStringList &keys) const
{
    const auto file = decode(m_bookmarkData);
    if (!file)
        return std::nullopt;
    const QVariantMap all{
        {u"path"_s, file->path},
        {u"device"_s, file->device},
        {u"inode"_s, file->inode},
        {u"size"_s, file->size},
        {u"mtime"_s, file->mtime},
    };
    QVariantMap values;
    for (const QString &key : keys) {
        if (all.contains(key))
            values.insert(key, all.value(key));
    }
    if (values.isEmpty())
        return std::nullopt;
    return values;
}

std::optional<Bookmark::TargetURL> Bookmark::resolveFresh(Error *error) const
{
    auto target = resolve(error);
    if (target && target->state == State::stale) {
        fail(error, Error::bookmarkIsStaleNeedsRebuild, u"The bookmark is stale and needs to be rebuilt."_s);
        return std::nullopt;
    }
    return target;
}

bool Bookmark::write(const QUrl &to, Error *error) const
{
    const auto target = resolveFresh(error);
    if (!target)
        return false;
    QSaveFile file(to.toLocalFile());
    if (!file.open(QIODevice::WriteOnly) || file.write(m_bookmarkData) != m_bookmarkData.size() || !file.commit()) {
        fail(error, Error::fileError, file.errorString());
        return false;
    }
    return true;
}

bool Bookmark::writeAliasFile(const QUrl &to, Error *error) const
{
    const auto target = resolveFresh(error);
    if (!target)
        return false;
    QFile link(target->url.toLocalFile());
    if (!link.link(to.toLocalFile())) {
        fail(error, Error::fileError, link.errorString());
        return false;
    }
    return true;
}

std::optional<Bookmark> Bookmark::rebuild(Error *error) const
{
    const auto target = resolve(error);
    if (!target)
        return std::nullopt;
    return fromURL(target->url, error);
}

QString Bookmark::description() const
{
    const auto target = resolve();
    if (!target)
        return u"<invalid bookmark>"_s;
    return u"Bookmark: 'TargetURL(state: %1, url: %2)'"_s.arg(stateName(target->state), target->url.toString());
}

} // namespace paneo
