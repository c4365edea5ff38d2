// Sharing the layouts against loopback storage and short-link services: the
// states of a share, the clipboard, the requests, every failure on the road,
// and log lines free of keys and tokens.

#include "sharing/CloudStorage.h"

#include "layouts/LayoutImportPrompter.h"
#include "layouts/LayoutStore.h"

#include <LogCapture.h>
#include <LoopbackHttpServer.h>
#include "config/ServiceSettings.h"
#include <SettingsFile.h>
#include <WaitUntil.h>

#include <QClipboard>
#include <QCryptographicHash>
#include <QGuiApplication>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMimeData>
#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QSettings>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using paneo::CloudStorage;
using paneo::Layout;
using paneo::LayoutStore;
using paneo::test::LogCapture;
using paneo::test::LoopbackHttpServer;
using paneo::test::waitUntil;
using State = CloudStorage::State;
using Kind = CloudStorage::Error::Kind;

namespace {

constexpr auto shortLinkKey = "KEY+SECRET/123";
constexpr auto downloadAddress = "https://files.example.com/o/layouts?alt=media&token=TOKEN-789";
constexpr auto shortLink = "https://share.example.com/AbC";

struct NoPrompts : paneo::LayoutImportPrompter {
    Confirmation confirmImport(bool) override { return {}; }
    bool showImportSuccess() override { return false; }
    void showImportFailure(const QString &) override {}
    void showShortcutProblems(const QStringList &) override {}
    std::optional<QString> chooseExportFile() override { return std::nullopt; }
};

LoopbackHttpServer::Answer json(int status, const QByteArray &body)
{
    return {status, {{"Content-Type", "application/json"}}, body, 0, false};
}

LoopbackHttpServer::Answer stored(const QByteArray &address = downloadAddress)
{
    return json(200, R"({"downloadUrl":")" + address + R"("})");
}

LoopbackHttpServer::Answer silence()
{
    LoopbackHttpServer::Answer answer;
    answer.noAnswer = true;
    return answer;
}

QSettings userSettings()
{
    return QSettings(paneo::platform::settingsFilePath(), QSettings::IniFormat);
}

class CloudStorageTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // What the log tests look for includes debug lines of our own categories.
        QLoggingCategory::setFilterRules(u"paneo.*=true"_s);
        userSettings().clear();
        store = std::make_unique<LayoutStore>(std::make_unique<NoPrompts>());
        Layout half;
        half.id = u"7D1F0A52-1C5E-4C49-9B0B-3E4A8E2F6C11"_s;
        half.maxIndexPath = {0, 1};
        half.columns = 2;
        half.rows = 2;
        store->store({half}, false);
        clipboard()->setText(u"previous"_s);
        cloud = makeCloud(configuration());
    }

    CloudStorage::Configuration configuration() const
    {
        return {storage.url(u"/bucket"_s), shortLinks.url(), QString::fromLatin1(shortLinkKey),
                QUrl(u"https://share.example.com"_s)};
    }

    std::unique_ptr<CloudStorage> makeCloud(const CloudStorage::Configuration &config)
    {
        auto made = std::make_unique<CloudStorage>(config, store.get(), clipboard(), &network);
        made->setSuccessDuration(std::chrono::milliseconds(50));
        QObject::connect(made.get(), &CloudStorage::stateChanged, [this](State state) { states.append(state); });
        return made;
    }

    static QClipboard *clipboard() { return QGuiApplication::clipboard(); }

    CloudStorage::Result share()
    {
        std::optional<CloudStorage::Result> result;
        cloud->uploadLayout([&](const CloudStorage::Result &r) { result = r; });
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }, 10000));
        return result.value_or(CloudStorage::Error{Kind::Upload, {}, std::nullopt});
    }

    static Kind errorKind(const CloudStorage::Result &result)
    {
        EXPECT_TRUE(std::holds_alternative<CloudStorage::Error>(result)) << "expected a failure";
        return std::holds_alternative<CloudStorage::Error>(result) ? std::get<CloudStorage::Error>(result).kind
                                                                   : Kind::NotConfigured;
    }

    LoopbackHttpServer storage;
    LoopbackHttpServer shortLinks;
    QNetworkAccessManager network;
    std::unique_ptr<LayoutStore> store;
    std::unique_ptr<CloudStorage> cloud;
    QList<State> states;
};

} // namespace

TEST_F(CloudStorageTest, ShareCopiesTheShortLink)
{
    // fetching, progress, fetching, success, none; the link is on the clipboard as text and as a URL.
    storage.enqueue(stored());
    shortLinks.enqueue(json(200, R"({"shortLink":"https://share.example.com/AbC"})"));

    const CloudStorage::Result result = share();
    ASSERT_TRUE(std::holds_alternative<QString>(result));
    EXPECT_EQ(std::get<QString>(result), QString::fromLatin1(shortLink));
    EXPECT_EQ(clipboard()->text(), QString::fromLatin1(shortLink));
    EXPECT_EQ(clipboard()->mimeData()->urls(), QList<QUrl>{QUrl(QString::fromLatin1(shortLink))});
    ASSERT_TRUE(waitUntil([&] { return cloud->state() == State::None; }));
    EXPECT_EQ(states, (QList<State>{State::Fetching, State::Progress, State::Fetching, State::Success, State::None}));
}

TEST_F(CloudStorageTest, RequestsCarryTheFileAndTheAddress)
{
    // The file goes from memory to userLayouts/<random id>/<md5>.paneo; the short-link request carries the download address.
    for (int i = 0; i < 2; ++i) {
        storage.enqueue(stored());
        shortLinks.enqueue(json(200, R"({"shortLink":"https://share.example.com/AbC"})"));
        ASSERT_TRUE(std::holds_alternative<QString>(share()));
    }

    QString error;
    const QByteArray file = *Layout::encodeList(store->layouts(), &error);
    const QString md5 = QString::fromLatin1(QCryptographicHash::hash(file, QCryptographicHash::Md5).toHex());
    static const QRegularExpression path(u"^/bucket/userLayouts/([0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12})/"_s
                                         + md5 + u"\\.paneo$"_s);
    QStringList folders;
    for (const auto &request : storage.requests()) {
        const auto match = path.match(QString::fromLatin1(request.target));
        ASSERT_TRUE(match.hasMatch()) << request.target.constData();
        folders << match.captured(1);
        EXPECT_EQ(request.method, "POST");
        EXPECT_TRUE(request.header("Content-Type").startsWith("multipart/form-data; boundary=Boundary-"));
        const QByteArray part = "Content-Disposition: form-data; name=\"file\"; filename=\"" + md5.toLatin1()
            + ".paneo\"\r\nContent-Type: application/octet-stream\r\n\r\n" + file + "\r\n";
        EXPECT_TRUE(request.body.contains(part));
    }
    EXPECT_NE(folders.value(0), folders.value(1)) << "every share gets its own random folder";

    const auto &request = shortLinks.requests().value(0);
    EXPECT_EQ(request.target, "/v1/shortLinks?key=KEY%2BSECRET%2F123");
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    EXPECT_EQ(body.value(u"dynamicLinkInfo"_s).toObject().value(u"link"_s).toString(), QString::fromLatin1(downloadAddress));
    EXPECT_EQ(body.value(u"dynamicLinkInfo"_s).toObject().value(u"domainUriPrefix"_s).toString(),
              u"https://share.example.com"_s);
    EXPECT_EQ(body.value(u"suffix"_s).toObject().value(u"option"_s).toString(), u"SHORT"_s);
}

TEST_F(CloudStorageTest, FailuresLeaveTheClipboardAlone)
{
    // Every failure on the road ends in the failure state with its error; the clipboard keeps what it held.
    const struct {
        const char *what;
        LoopbackHttpServer::Answer storageAnswer;
        std::optional<LoopbackHttpServer::Answer> shortLinkAnswer;
        Kind kind;
    } cases[] = {
        {"storage refuses", json(403, R"({"error":{"code":403,"message":"Permission denied."}})"), std::nullopt,
         Kind::Upload},
        {"storage fails without JSON", json(500, "boom"), std::nullopt, Kind::Upload},
        {"no download address", json(200, "{}"), std::nullopt, Kind::DownloadAddress},
        {"plain http download address", stored("http://files.example.com/o/layouts"), std::nullopt,
         Kind::DownloadAddress},
        {"short-link service refuses", stored(), json(400, R"({"error":{"code":400,"message":"Bad link"}})"),
         Kind::Shortening},
        {"plain http short link", stored(), json(200, R"({"shortLink":"http://share.example.com/AbC"})"),
         Kind::Shortening},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        states.clear();
        storage.enqueue(c.storageAnswer);
        if (c.shortLinkAnswer)
            shortLinks.enqueue(*c.shortLinkAnswer);
        EXPECT_EQ(errorKind(share()), c.kind);
        EXPECT_EQ(cloud->state(), State::Failure);
        EXPECT_FALSE(states.contains(State::Success));
        EXPECT_EQ(clipboard()->text(), u"previous"_s);
    }
}

TEST_F(CloudStorageTest, UploadFailureIsLoggedByKind)
{
    // A refused upload logs the description, then the line for its kind.
    const LogCapture log("*");
    storage.enqueue(json(403, R"({"error":{"message":"Permission denied."}})"));
    EXPECT_EQ(errorKind(share()), Kind::Upload);
    EXPECT_TRUE(log.contains(u"Upload task error: Unknown error. Server error. Permission denied."_s));
    EXPECT_TRUE(log.contains(u"User doesn't have permission to access file"_s));
}

TEST_F(CloudStorageTest, StalledUploadFails)
{
    // A storage that never answers ends in failure after the transfer time-out.
    cloud->setTransferTimeout(std::chrono::milliseconds(300));
    storage.enqueue(silence());
    const CloudStorage::Result result = share();
    EXPECT_EQ(errorKind(result), Kind::Upload);
    EXPECT_EQ(cloud->state(), State::Failure);
    EXPECT_TRUE(shortLinks.requests().isEmpty());
}

TEST_F(CloudStorageTest, NewUploadReplacesTheRunningOne)
{
    // A second press aborts the first upload: the first reports Replaced, only the second reaches the clipboard.
    storage.enqueue(silence());
    storage.enqueue(stored());
    shortLinks.enqueue(json(200, R"({"shortLink":"https://share.example.com/AbC"})"));

    std::optional<CloudStorage::Result> first;
    cloud->uploadLayout([&](const CloudStorage::Result &r) { first = r; });
    ASSERT_TRUE(storage.waitForRequests(1));
    const CloudStorage::Result second = share();

    ASSERT_TRUE(waitUntil([&] { return first.has_value(); }));
    EXPECT_EQ(errorKind(*first), Kind::Replaced);
    ASSERT_TRUE(std::holds_alternative<QString>(second));
    EXPECT_EQ(clipboard()->text(), QString::fromLatin1(shortLink));
    EXPECT_EQ(shortLinks.requests().size(), 1);
    EXPECT_FALSE(states.contains(State::Failure)) << "the aborted upload does not report into the state";
}

TEST_F(CloudStorageTest, KeysAndTokensStayOutOfTheLog)
{
    // Through a share and failures, no log line carries the short-link key or the download address's token.
    const LogCapture log("*");
    storage.enqueue(stored());
    shortLinks.enqueue(json(200, R"({"shortLink":"https://share.example.com/AbC"})"));
    share();
    storage.enqueue(stored());
    shortLinks.enqueue(json(400, "Bad Request"));
    share();
    storage.enqueue(json(403, "{}"));
    share();

    EXPECT_TRUE(log.contains(u"File has been uploaded. URL: https://files.example.com/o/layouts"_s));
    EXPECT_TRUE(log.contains(u"POST "_s + shortLinks.url(u"/v1/shortLinks"_s).toString()));
    for (const QString &line : log.lines()) {
        EXPECT_FALSE(line.contains(u"SECRET"_s)) << qPrintable(line);
        EXPECT_FALSE(line.contains(u"KEY%2B"_s)) << qPrintable(line);
        EXPECT_FALSE(line.contains(u"TOKEN-789"_s)) << qPrintable(line);
    }
}

TEST_F(CloudStorageTest, UnconfiguredSharingIsOff)
{
    // Missing or insecure addresses turn sharing off with one log line; a press then reports NotConfigured and sends nothing.
    const LogCapture log("*");
    auto settings = userSettings();
    settings.setValue(QString::fromLatin1(paneo::ServiceSettings::layoutStorageUrl), u"http://files.example.com"_s);
    settings.setValue(QString::fromLatin1(paneo::ServiceSettings::shortLinkServiceUrl), shortLinks.url().toString());
    settings.setValue(QString::fromLatin1(paneo::ServiceSettings::shortLinkDomainPrefix), u"https://share.example.com"_s);
    settings.sync();

    const CloudStorage::Configuration insecure = CloudStorage::Configuration::fromSettings();
    EXPECT_FALSE(insecure.isComplete());
    EXPECT_TRUE(log.contains(u"Sharing layouts is off: services/layoutStorageUrl must be an https address"_s));

    settings.setValue(QString::fromLatin1(paneo::ServiceSettings::layoutStorageUrl), storage.url().toString());
    settings.sync();
    const CloudStorage::Configuration configured = CloudStorage::Configuration::fromSettings();
    EXPECT_TRUE(configured.isComplete()) << "the key comes from the deployment settings";
    EXPECT_FALSE(configured.shortLinkKey.isEmpty());

    settings.setValue(QString::fromLatin1(paneo::ServiceSettings::shortLinkKey), QString());
    settings.sync();
    EXPECT_FALSE(CloudStorage::Configuration::fromSettings().isComplete());
    EXPECT_TRUE(log.contains(u"Sharing layouts is off: no services/shortLinkKey is configured"_s));

    cloud = makeCloud({});
    EXPECT_FALSE(cloud->isAvailable());
    const CloudStorage::Result result = share();
    EXPECT_EQ(errorKind(result), Kind::NotConfigured);
    EXPECT_FALSE(std::get<CloudStorage::Error>(result).message.isEmpty());
    EXPECT_TRUE(states.isEmpty());
    EXPECT_TRUE(storage.requests().isEmpty());
}
