#pragma once

#include "sharing/ShortLinkClient.h"

#include <HTTPClient.h>

#include <QObject>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>
#include <variant>

class QClipboard;
class QNetworkAccessManager;

namespace paneo {

class LayoutStore;

// Shares the saved layouts: uploads them as a layouts file to the cloud
// storage, turns the file's download address into a short link and puts the
// link on the clipboard, publishing how far it got as a State.
class CloudStorage : public QObject
{
    Q_OBJECT

public:
    enum class State { None, Progress, Success, Failure, Fetching };
    Q_ENUM(State)

    // The services behind sharing, from the settings domain.
    struct Configuration {
        QUrl storageUrl;
        QUrl shortLinkServiceUrl;
        QString shortLinkKey;
        QUrl shortLinkDomainPrefix;

        // Logs one line saying why sharing is off when something is missing
        // or not an https address (plain http only to loopback).
        static Configuration fromSettings();
        bool isComplete() const;
    };

    struct Error {
        enum class Kind {
            NotConfigured, // the services are not set up
            Export,        // the layouts could not be written as a layouts file
            Replaced,      // a newer upload took this one's place
            Upload,
            DownloadAddress,
            Shortening,
        };
        Kind kind;
        QString message; // a sentence for people
        std::optional<NetworkingKit::NetworkingError> cause;
    };
    using Result = std::variant<QString, Error>;
    using Completion = std::function<void(const Result &shortLinkOrError)>;

    // The state returns from Success to None this long after the link was copied.
    static constexpr std::chrono::milliseconds defaultSuccessDuration{1000};

    CloudStorage(Configuration configuration, const LayoutStore *store, QClipboard *clipboard,
                 QNetworkAccessManager *network, QObject *parent = nullptr);
    ~CloudStorage() override;

    bool isAvailable() const { return m_configuration.isComplete(); }
    State state() const { return m_state; }

    // Starts sharing the store's layouts, aborting an upload still running.
    // The completion runs once, later: with the short link once it is on the
    // clipboard, or with the reason it is not.
    void uploadLayout(Completion completion = {});

    void setTransferTimeout(std::chrono::milliseconds timeout) { m_http->setTransferTimeout(timeout); }
    void setSuccessDuration(std::chrono::milliseconds duration) { m_successDuration = duration; }

    // "userLayouts/<folder>/<file name>"; the folder is a new random id per
    // upload, so a public link tells nothing about the installation.
    static QString objectPath(const QString &folder, const QString &fileName);

Q_SIGNALS:
    void stateChanged(paneo::CloudStorage::State state);
    // The share of the file sent, from 0 to 1.
    void uploadProgress(double fraction);

private:
    struct StoredObject;
    struct StorageError;

    void setState(State state);
    void abortCurrent();
    void uploadFinished(const NetworkingKit::Result<StoredObject> &result);
    void shorten(const std::optional<QString> &downloadAddress);
    void shortened(const NetworkingKit::Result<QString> &result);
    void fail(Error::Kind kind, const QString &message, const std::optional<NetworkingKit::NetworkingError> &cause);
    void complete(const Result &result);
    void completeLater(Completion completion, const Result &result);

    const Configuration m_configuration;
    const LayoutStore *const m_store;
    QClipboard *const m_clipboard;
    NetworkingKit::HTTPClient *const m_http;
    const ShortLinkClient m_shortener;
    State m_state = State::None;
    std::chrono::milliseconds m_successDuration = defaultSuccessDuration;

    // The attempt in flight: callbacks of earlier ones are ignored.
    quint64 m_attempt = 0;
    bool m_uploading = false;
    NetworkingKit::PendingRequest m_pending;
    Completion m_completion;
};

} // namespace paneo
