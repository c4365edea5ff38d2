#include "FolderKeyValueSync.h"
#include "RegularFile.h"

#include <QDir>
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
    if (!file || !writePending(*file))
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
    m_pending.insert(key, {value, QDateTime::currentDateTimeUtc()});
    if (auto file = readFile())
        writePending(*file);
}

// Writes the local changes still waiting into the file, unless the file's
// value changed after ours (another machine's newer change, reported as
// remote). False, keeping them waiting, when the file cannot be written.
bool FolderKeyValueSync::writePending(QJsonObject &file)
{
    const QDateTime fileChangedAt = QFileInfo(filePath()).lastModified().toUTC();
    QJsonObject updated = file;
    QStringList ours;
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        const QJsonValue there = file.value(it.key());
        if (there != m_lastSeen.value(it.key()) && fileChangedAt > it->changed)
            continue;
        updated.insert(it.key(), it->value);
        ours.append(it.key());
    }
    if (updated != file && !writeFile(updated))
        return false;
    for (const QString &key : std::as_const(ours))
        m_lastSeen.insert(key, updated.value(key));
    m_pending.clear();
    file = updated;
    setProblem({});
    return true;
}

void FolderKeyValueSync::fileChanged()
{
    watch();
    auto file = readFile();
    if (!file || !writePending(*file))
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
std::optional<QJsonObject> FolderKeyValueSync::readFile()
{
    const QString path = QDir::toNativeSeparators(filePath());
    if (!QFileInfo(m_folder).isDir()) {
        fail(tr("The sync folder %1 is missing.").arg(QDir::toNativeSeparators(m_folder)));
        return std::nullopt;
    }
    const RegularFile file = RegularFile::read(filePath(), maximumFileSize);
    switch (file.status) {
    case RegularFile::Status::Read:
        break;
    case RegularFile::Status::Missing:
        return QJsonObject();
    case RegularFile::Status::NotRegular:
        fail(tr("The sync file %1 is not a regular file.").arg(path));
        return std::nullopt;
    case RegularFile::Status::TooLarge:
        fail(tr("The sync file %1 is larger than %n bytes.", nullptr, int(maximumFileSize)).arg(path));
        return std::nullopt;
    case RegularFile::Status::Unreadable:
        fail(tr("Paneo cannot read the sync file %1: %2").arg(path, file.error));
        return std::nullopt;
    }
    QString error;
    auto values = parse(file.bytes, &error);
    if (!values)
        fail(tr("The sync file %1 cannot be read for now: %2").arg(path, error));
    return values;
}

// A new file is made 0600 (the values are the user's own); a file that is
// there keeps the permissions it has.
bool FolderKeyValueSync::writeFile(const QJsonObject &values)
{
    const bool creating = !QFileInfo::exists(filePath());
    QSaveFile file(filePath());
    if (!file.open(QIODevice::WriteOnly)
        || (creating && !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner)) || file.write(QJsonDocument(values).toJson()) < 0 || !file.commit()) {
        fail(tr("Paneo cannot write the sync file %1: %2")
                 .arg(QDir::toNativeSeparators(filePath()), file.errorString()));
        return false;
    }
    watch();
    return true;
}

void FolderKeyValueSync::fail(const QString &problem)
{
    if (problem != this->problem())
        qCWarning(lcKeyValueSync).noquote() << problem;
    setProblem(problem);
}

void FolderKeyValueSync::watch()
{
    if (QFileInfo(m_folder).isDir() && !m_watcher.directories().contains(m_folder))
        m_watcher.addPath(m_folder);
    if (QFile::exists(filePath()) && !m_watcher.files().contains(filePath()))
        m_watcher.addPath(filePath());
}

} // namespace paneo::platform
