#include "FolderKeyValueSync.h"
#include "RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QSaveFile>

Q_LOGGING_CATEGORY(lcKeyValueSync, "paneo.platform.sync", QtInfoMsg)

namespace paneo::platform {

FolderKeyValueSync::FolderKeyValueSync(const QString &folder, QObject *parent)
    : KeyValueSync(parent)
    , m_folder(folder)
{
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &FolderKeyValueSync::fileChanged);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &FolderKeyValueSync::fileChanged);
}

QString FolderKeyValueSync::filePath() const
{
    return m_folder + u'/' + QLatin1StringView(fileName);
}

void FolderKeyValueSync::monitor(const QStringList &keys)
{
    for (const QString &key : keys)
        m_keys.insert(key);
    watch();
}

void FolderKeyValueSync::sync(const QJsonObject &localValues)
{
    auto file = readFile();
    if (!file)
        return;
    QJsonObject remote;
    bool filled = false;
    for (auto it = localValues.begin(); it != localValues.end(); ++it) {
        if (file->contains(it.key())) {
            remote.insert(it.key(), file->value(it.key()));
        } else {
            file->insert(it.key(), it.value());
            filled = true;
        }
        m_lastSeen.insert(it.key(), file->value(it.key()));
    }
    if (filled)
        writeFile(*file);
    if (!remote.isEmpty())
        Q_EMIT remoteValuesChanged(remote);
}

void FolderKeyValueSync::localValueChanged(const QString &key, const QJsonValue &value)
{
    if (!m_keys.contains(key))
        return;
    auto file = readFile();
    if (!file)
        return;
    if (file->value(key) != value) {
        file->insert(key, value);
        if (!writeFile(*file))
            return;
    }
    m_lastSeen.insert(key, value);
}

void FolderKeyValueSync::fileChanged()
{
    watch();
    const auto file = readFile();
    if (!file)
        return;
    QJsonObject changed;
    for (const QString &key : std::as_const(m_keys)) {
        const QJsonValue value = file->value(key);
        if (!value.isUndefined() && value != m_lastSeen.value(key)) {
            changed.insert(key, value);
            m_lastSeen.insert(key, value);
        }
    }
    if (!changed.isEmpty())
        Q_EMIT remoteValuesChanged(changed);
}

std::optional<QJsonObject> FolderKeyValueSync::parse(const QByteArray &bytes, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (!document.isObject()) {
        if (error)
            *error = parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                  : QStringLiteral("not a JSON object");
        return std::nullopt;
    }
    return document.object();
}

// No file yet reads as an empty one; a file that does not parse (a sync
// tool may be halfway through writing it) reads as nothing, so it is
// neither used nor overwritten. So does anything but a regular file of a
// sane size: a FIFO or a device there must not stall or exhaust the program.
std::optional<QJsonObject> FolderKeyValueSync::readFile() const
{
    if (!QFileInfo(m_folder).isDir()) {
        qCWarning(lcKeyValueSync) << "The sync folder" << m_folder << "is missing";
        return std::nullopt;
    }
    const RegularFile file = RegularFile::read(filePath(), maximumFileSize);
    switch (file.status) {
    case RegularFile::Status::Read:
        break;
    case RegularFile::Status::Missing:
        return QJsonObject();
    case RegularFile::Status::NotRegular:
        qCWarning(lcKeyValueSync).noquote() << "Ignoring" << filePath() << "because it is not a regular file";
        return std::nullopt;
    case RegularFile::Status::TooLarge:
        qCWarning(lcKeyValueSync).noquote() << "Ignoring" << filePath() << "because it is larger than"
                                            << maximumFileSize << "bytes";
        return std::nullopt;
    case RegularFile::Status::Unreadable:
        qCWarning(lcKeyValueSync).noquote() << "Cannot read" << filePath() << file.error;
        return std::nullopt;
    }
    QString error;
    auto values = parse(file.bytes, &error);
    if (!values)
        qCWarning(lcKeyValueSync).noquote() << "Ignoring" << filePath() << "for now:" << error;
    return values;
}

bool FolderKeyValueSync::writeFile(const QJsonObject &values)
{
    QSaveFile file(filePath());
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(values).toJson()) < 0 || !file.commit()) {
        qCWarning(lcKeyValueSync) << "Cannot write" << file.fileName() << file.errorString();
        return false;
    }
    watch();
    return true;
}

void FolderKeyValueSync::watch()
{
    if (QFileInfo(m_folder).isDir() && !m_watcher.directories().contains(m_folder))
        m_watcher.addPath(m_folder);
    if (QFile::exists(filePath()) && !m_watcher.files().contains(filePath()))
        m_watcher.addPath(filePath());
}

} // namespace paneo::platform
