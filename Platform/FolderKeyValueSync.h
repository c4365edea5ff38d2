#pragma once

#include "KeyValueSync.h"

#include <QDateTime>
#include <QFileSystemWatcher>
#include <QHash>
#include <QSet>

namespace paneo::platform {

// Synchronises through one JSON file in a folder that the user's own sync
// tool carries between machines. Changes of the file, ours or theirs, are
// seen through a file-system watcher; only values that differ from what the
// file held before are reported. A local change that cannot be written (the
// file unreadable, the folder read-only) waits and is written once the file
// can be; the file's value replaces it only when the file changed after it.
class FolderKeyValueSync : public KeyValueSync
{
    Q_OBJECT

public:
    explicit FolderKeyValueSync(const QString &folder, QObject *parent = nullptr);

    static constexpr auto fileName = "paneo-settings.json";
    // The file holds a few booleans; anything this large is not ours.
    static constexpr qint64 maximumFileSize = 1024 * 1024;

    // The file's values; none for text that is not a JSON object.
    static std::optional<QJsonObject> parse(const QByteArray &bytes, QString *error = nullptr);

    QString filePath() const;

    void monitor(const QStringList &keys) override;
    void sync(const QJsonObject &localValues) override;
    void localValueChanged(const QString &key, const QJsonValue &value) override;

private:
    struct Pending {
        QJsonValue value;
        QDateTime changed;
    };

    std::optional<QJsonObject> readFile();
    bool writeFile(const QJsonObject &values);
    bool writePending(QJsonObject &file);
    void watch();
    void fileChanged();
    void fail(const QString &problem);

    const QString m_folder;
    QSet<QString> m_keys;
    QJsonObject m_lastSeen;
    QHash<QString, Pending> m_pending;
    QFileSystemWatcher m_watcher;
};

} // namespace paneo::platform
