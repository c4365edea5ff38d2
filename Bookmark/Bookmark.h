#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QMimeType>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <optional>
#include <type_traits>

namespace paneo {

// A persistent reference to a file the user chose. The data is our own
// JSON: the canonical path with the device, inode, size and modification
// time the file had, so a later resolution can tell whether the file at
// that path is still the same one.
class Bookmark
{
public:
    enum class State {
        valid,   // the file is there, unchanged
        stale,   // a file is there but it changed or was replaced: rebuild the bookmark
        invalid, // the data does not resolve (no file, or not bookmark data)
    };

    struct TargetURL {
        State state = State::invalid;
        QUrl url;
    };

    struct Error {
        enum Code {
            invalidFileURL,
            cantAccessTargetUTType,
            invalidTargetUTType,
            bookmarkIsStaleNeedsRebuild,
            fileError, // the file system refused; message says why
        };
        Code code = fileError;
        QString message;
    };

    // Fails with invalidFileURL for a URL that is not a local file.
    static std::optional<Bookmark> fromURL(const QUrl &targetFileURL, Error *error = nullptr);
    static std::optional<Bookmark> fromPath(const QString &targetFilePath, Error *error = nullptr);
    // Keeps the data; with validate, only when it resolves now.
    static std::optional<Bookmark> fromData(const QByteArray &bookmarkData, bool validate, Error *error = nullptr);

    // {"bookmarkData": Base64}; the data itself is not checked.
    static std::optional<Bookmark> fromJson(const QJsonObject &object);
    QJsonObject toJson() const;

    const QByteArray &bookmarkData() const { return m_bookmarkData; }
    QString bookmarkBase64() const;

    State state() const;
    // Files need no security scope here: none when the data resolves, else false.
    std::optional<bool> requiresSecurityScope() const;

    std::optional<TargetURL> resolve(Error *error = nullptr) const;

    // Calls the callback with the resolved location and returns its result.
    template<typename Callback>
    auto usingTargetURL(Callback &&callback, Error *error = nullptr) const
        -> std::optional<std::invoke_result_t<Callback, const QUrl &>>
    {
        const auto target = resolve(error);
        if (!target)
            return std::nullopt;
        return std::forward<Callback>(callback)(target->url);
    }

    // The MIME type of the file, e.g. "image/png".
    std::optional<QString> targetTypeIdentifier(Error *error = nullptr) const;
    std::optional<QMimeType> targetType(Error *error = nullptr) const;

    // What the data recorded ("path", "device", "inode", "size", "mtime"),
    // without resolving; none when it holds none of the keys.
    std::optional<QVariantMap> resourceValues(const QStringList &keys) const;

    // Writes the data to a file; refuses when the bookmark is stale.
    bool write(const QUrl &to, Error *error = nullptr) const;
    // Makes a symbolic link to the target; refuses when the bookmark is stale.
    bool writeAliasFile(const QUrl &to, Error *error = nullptr) const;
    // A new bookmark of the file the data resolves to now.
    std::optional<Bookmark> rebuild(Error *error = nullptr) const;

    QString description() const;

    friend bool operator==(const Bookmark &, const Bookmark &) = default;

private:
    explicit Bookmark(QByteArray data)
        : m_bookmarkData(std::move(data))
    {
    }

    // The target, unless the bookmark is gone or stale.
    std::optional<TargetURL> resolveFresh(Error *error) const;

    QByteArray m_bookmarkData;
};

} // namespace paneo
