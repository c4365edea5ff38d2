#include "sharing/CloudStorage.h"

#include "MainWindowLog.h"
#include "layouts/LayoutStore.h"

#include <NetworkPolicy.h>
#include "config/ServiceSettings.h"

#include <QClipboard>
#include <QCryptographicHash>
#include <QJsonObject>
#include <QMimeData>
#include <QNetworkReply>
#include <QTimer>
#include <QUuid>

using namespace Qt::Literals::StringLiterals;

constexpr Log::Area cloudStorageLog{lcMainWindow, u"CloudStorage"};
using namespace NetworkingKit;

namespace paneo {

// The storage's answer to an upload.
struct CloudStorage::StoredObject {
    std::optional<QString> downloadUrl;

    static std::optional<StoredObject> fromJson(const QJsonDocument &document)
    {
        const QJsonValue address = document.object().value(u"downloadUrl"_s);
        if (!document.isObject() || !(address.isString() || address.isUndefined() || address.isNull()))
            return std::nullopt;
        return StoredObject{address.isString() ? std::optional(address.toString()) : std::nullopt};
    }
};

// The storage's error reply: {"error": {"message": ...}}, every part optional.
struct CloudStorage::StorageError {
    QString message;

    static std::optional<StorageError> fromJson(const QJsonDocument &document)
    {
        if (!document.isObject())
            return std::nullopt;
        return StorageError{document.object().value(u"error"_s).toObject().value(u"message"_s).toString()};
    }

    QString localizedDescription() const
    {
        return message.isEmpty() ? CloudStorage::tr("The storage refused the file.")
                                 : message;
    }
};

namespace {

constexpr auto feature = "Sharing layouts";

// The first of the settings that is missing or not permitted, logged; empty when all are fine.
QUrl permittedAddress(const char *key, bool *complete)
{
    if (!*complete)
        return {};
    const QString text = ServiceSettings::value(key);
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty())
        Log::error(lcMainWindow,
                   QString::fromLatin1(feature) + u" is off: no "_s + QString::fromLatin1(key) + u" is configured"_s);
    else if (!isPermittedEndpoint(url))
        Log::error(lcMainWindow, QString::fromLatin1(feature) + u" is off: "_s + QString::fromLatin1(key)
                                     + u" must be an https address, not "_s + loggableUrl(url));
    else
        return url;
    *complete = false;
    return {};
}

// Addresses handed back by the services are only taken as https.
std::optional<QUrl> httpsAddress(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != u"https"_s || url.host().isEmpty())
        return std::nullopt;
    return url;
}

// The second log line of a failed upload, by the kind of failure.
QString uploadFailureKind(const NetworkingError &error)
{
    if (error.transportError() && error.transportError()->code == QNetworkReply::OperationCanceledError)
        return u"User canceled the upload"_s;
    if (error.statusCode() == 401 || error.statusCode() == 403)
        return u"User doesn't have permission to access file"_s;
    if (error.statusCode() == 404)
        return u"File doesn't exist"_s;
    if (error.cause()
        && (error.cause()->kind() == NetworkingError::Kind::Decode
            || error.cause()->kind() == NetworkingError::Kind::NoResponse))
        return u"Unknown error occurred, inspect the server response"_s;
    return u"A separate error occurred. This is a good place to retry the upload."_s;
}

} // namespace

CloudStorage::Configuration CloudStorage::Configuration::fromSettings()
{
    bool complete = true;
    Configuration configuration;
    configuration.storageUrl = permittedAddress(ServiceSettings::layoutStorageUrl, &complete);
    configuration.shortLinkServiceUrl = permittedAddress(ServiceSettings::shortLinkServiceUrl, &complete);
    configuration.shortLinkDomainPrefix = permittedAddress(ServiceSettings::shortLinkDomainPrefix, &complete);
    if (complete) {
        configuration.shortLinkKey = ServiceSettings::value(ServiceSettings::shortLinkKey);
        if (configuration.shortLinkKey.isEmpty())
            Log::error(lcMainWindow, QString::fromLatin1(feature) + u" is off: no "_s
                                         + QString::fromLatin1(ServiceSettings::shortLinkKey) + u" is configured"_s);
    }
    return configuration;
}

bool CloudStorage::Configuration::isComplete() const
{
    return isPermittedEndpoint(storageUrl) && isPermittedEndpoint(shortLinkServiceUrl)
        && isPermittedEndpoint(shortLinkDomainPrefix) && !shortLinkKey.isEmpty();
}

CloudStorage::CloudStorage(Configuration configuration, const LayoutStore *store, QClipboard *clipboard,
                           QNetworkAccessManager *network, QObject *parent)
    : QObject(parent)
    , m_configuration(std::move(configuration))
    , m_store(store)
    , m_clipboard(clipboard)
    , m_http(new HTTPClient(network, this))
    , m_shortener(m_configuration.shortLinkServiceUrl, {m_configuration.shortLinkKey}, m_http)
{
}

CloudStorage::~CloudStorage()
{
    Log::debug(lcMainWindow, u"CloudStorage deinit"_s);
}

QString CloudStorage::objectPath(const QString &folder, const QString &fileName)
{
    return u"userLayouts/"_s + folder + u'/' + fileName;
}

void CloudStorage::uploadLayout(Completion completion)
{
    if (!isAvailable()) {
        completeLater(std::move(completion),
                      Error{Error::Kind::NotConfigured,
                            tr("Sharing layouts is turned off: no cloud storage or short-link service is set up."),
                            std::nullopt});
        return;
    }
    QString problem;
    const std::optional<QByteArray> bytes = Layout::encodeList(m_store->layouts(), &problem);
    if (!bytes) {
        Log::error(cloudStorageLog, u"Unable to write the layouts file. "_s + problem);
        completeLater(std::move(completion),
                      Error{Error::Kind::Export, tr("The layouts could not be written: %1").arg(problem), std::nullopt});
        return;
    }

    abortCurrent();
    const quint64 attempt = ++m_attempt;
    m_completion = std::move(completion);
    setState(State::Fetching);

    // The file is named after its content, as the store names exported files.
    const QString fileName =
        QString::fromLatin1(QCryptographicHash::hash(*bytes, QCryptographicHash::Md5).toHex()) + u".paneo"_s;
    const QString folder = QUuid::createUuid().toString(QUuid::WithoutBraces);
    Endpoint endpoint = Endpoint::at(m_configuration.storageUrl, u'/' + objectPath(folder, fileName), HTTPMethod::Post);
    endpoint.fileUpload = FileUpload([&](FileUpload &upload) {
        upload.append(*bytes, u"file"_s, fileName, u"application/octet-stream"_s);
    });

    Log::info(lcMainWindow, u"Upload resumed, also fires when the upload starts"_s);
    m_uploading = true;
    m_pending = m_http->upload<StoredObject, StorageError>(
        endpoint, true,
        [this, attempt](const NetworkingKit::Result<StoredObject> &result) {
            if (attempt == m_attempt)
                uploadFinished(result);
        },
        [this, attempt](qint64 sent, qint64 total) {
            if (attempt != m_attempt || !m_uploading || total <= 0)
                return;
            const double fraction = double(sent) / double(total);
            Log::info(lcMainWindow, u"Upload progress: "_s + QString::number(fraction));
            setState(State::Progress);
            Q_EMIT uploadProgress(fraction);
        });
}

void CloudStorage::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

void CloudStorage::abortCurrent()
{
    ++m_attempt; // before cancelling: the cancelled request's completion must find itself stale
    m_uploading = false;
    m_pending.cancel();
    if (m_completion)
        completeLater(std::exchange(m_completion, {}),
                      Error{Error::Kind::Replaced, tr("A newer upload replaced this one."), std::nullopt});
}

void CloudStorage::uploadFinished(const NetworkingKit::Result<StoredObject> &result)
{
    m_uploading = false;
    if (const auto *error = std::get_if<NetworkingError>(&result)) {
        Log::error(lcMainWindow, u"Upload task error: "_s + error->errorDescription());
        fail(Error::Kind::Upload, tr("The layouts could not be uploaded: %1").arg(error->errorDescription()), *error);
        Log::error(lcMainWindow, uploadFailureKind(*error));
        return;
    }
    setState(State::Fetching);
    shorten(std::get<StoredObject>(result).downloadUrl);
}

void CloudStorage::shorten(const std::optional<QString> &downloadAddress)
{
    const std::optional<QUrl> address = downloadAddress ? httpsAddress(*downloadAddress) : std::nullopt;
    if (!address) {
        Log::error(lcMainWindow, downloadAddress
                                     ? u"Error downloading URL: The download address is not an https address."_s
                                     : u"Error downloading URL: The storage gave no download address."_s);
        fail(Error::Kind::DownloadAddress, tr("The cloud storage gave no usable address for the layouts."),
             std::nullopt);
        return;
    }
    // The address may carry an access token in its query: log it without.
    Log::debug(lcMainWindow, u"File has been uploaded. URL: "_s + loggableUrl(*address));
    const quint64 attempt = m_attempt;
    m_pending = m_shortener.shorten(address->toString(QUrl::FullyEncoded), m_configuration.shortLinkDomainPrefix.toString(),
                                    u"SHORT"_s, [this, attempt](const NetworkingKit::Result<QString> &result) {
                                        if (attempt == m_attempt)
                                            shortened(result);
                                    });
}

void CloudStorage::shortened(const NetworkingKit::Result<QString> &result)
{
    if (const auto *error = std::get_if<NetworkingError>(&result)) {
        Log::error(lcMainWindow, u"Error shortening URL: "_s + error->errorDescription());
        fail(Error::Kind::Shortening, tr("The short link could not be made: %1").arg(error->errorDescription()), *error);
        return;
    }
    const QString &shortLink = std::get<QString>(result);
    const std::optional<QUrl> link = httpsAddress(shortLink);
    if (!link) {
        Log::error(lcMainWindow, u"Error shortening URL: The short link is not an https address."_s);
        fail(Error::Kind::Shortening, tr("The short-link service answered with an unusable link."), std::nullopt);
        return;
    }

    auto *data = new QMimeData;
    data->setText(shortLink);
    data->setUrls({*link});
    m_clipboard->setMimeData(data);
    setState(State::Success);
    const quint64 attempt = m_attempt;
    QTimer::singleShot(m_successDuration, this, [this, attempt] {
        if (attempt == m_attempt && m_state == State::Success)
            setState(State::None);
    });
    complete(shortLink);
}

void CloudStorage::fail(Error::Kind kind, const QString &message, const std::optional<NetworkingError> &cause)
{
    setState(State::Failure);
    complete(Error{kind, message, cause});
}

void CloudStorage::complete(const Result &result)
{
    if (Completion completion = std::exchange(m_completion, {}))
        completion(result);
}

void CloudStorage::completeLater(Completion completion, const Result &result)
{
    if (!completion)
        return;
    QMetaObject::invokeMethod(
        this, [completion = std::move(completion), result] { completion(result); }, Qt::QueuedConnection);
}

} // namespace paneo
