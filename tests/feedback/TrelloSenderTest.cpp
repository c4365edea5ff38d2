// Sending feedback to a fake board on loopback: the requests made for a bare
// board, the card's fields, files as attachments, and how a failure, a file
// that has gone and a cancel end a send (one completion, nothing left running),
// also when the window goes during a send; the files the form takes.

#include "FakeTrelloBoard.h"
#include "QtPrinters.h"
#include "WaitUntil.h"
#include "sender/TrelloSender.h"
#include "window/FeedbackFormWindow.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace paneo;
using namespace paneo::test;
using namespace Qt::Literals::StringLiterals;
using Answer = LoopbackHttpServer::Answer;

namespace {

class TrelloSenderTest : public ::testing::Test
{
protected:
    TrelloSenderTest()
        : board(u"0123456789abcdef0123456789abcdef"_s, u"t+k"_s)
        , http(&network)
        , sender({board.url(), u"0123456789abcdef0123456789abcdef"_s, u"t+k"_s, u"Paneo"_s, u"Paneo Feeback"_s,
                  u"maker"_s},
                 issueTypes(), &http)
    {
    }

    QUrl file(const QString &name, const QByteArray &content)
    {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return QUrl::fromLocalFile(f.fileName());
    }

    QVariantMap form(const QString &details, QList<QUrl> attachments = {})
    {
        return {{u"name"_s, u"Ana"_s},
                {u"email"_s, u"ana@example.org"_s},
                {u"subject"_s, u"Bug Report"_s},
                {u"details"_s, details},
                {u"attachments"_s, QVariant::fromValue(attachments)}};
    }

    // Sends and waits for the one completion; nothing may still be in flight then.
    std::optional<FeedbackError> send(const QVariantMap &values, const std::function<void(FeedbackSendJob *)> &started = {})
    {
        int completions = 0;
        std::optional<FeedbackError> error;
        FeedbackSendJob *job = sender.send(values, [&](const std::optional<FeedbackError> &result) {
            ++completions;
            error = result;
        });
        EXPECT_EQ(completions, 0) << "the completion runs after send() returned";
        if (started)
            started(job);
        EXPECT_TRUE(waitUntil([&] { return completions > 0; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(completions, 1);
        for (const QNetworkReply *reply : http.findChildren<QNetworkReply *>())
            EXPECT_FALSE(reply->isRunning()) << "request left running: " << reply->url().path().toStdString();
        return error;
    }

    QTemporaryDir dir;
    FakeTrelloBoard board;
    QNetworkAccessManager network;
    NetworkingKit::HTTPClient http;
    TrelloSender sender;
};

QStringList sorted(QStringList lines)
{
    lines.sort();
    return lines;
}

} // namespace

TEST_F(TrelloSenderTest, ABareBoardGetsTheMissingLabelAListAndACard)
{
    // A board lacking one label, with only a closed list and without the member.
    const QString paneo = board.addBoard(u"Paneo"_s);
    board.addLabel(paneo, u"Feedback"_s, u"green"_s);
    board.addLabel(paneo, u"Feature Request"_s, u"yellow"_s);
    board.addLabel(paneo, u"Support Request"_s, QJsonValue::Null);
    board.addList(paneo, u"Paneo Feeback"_s, true);
    board.addMember(paneo, u"Somebody"_s, u"somebody"_s);
    const QUrl shot = file(u"shot.png"_s, "png");

    const auto error = send(form(u"It crashes when C++ & Qt meet"_s, {shot}));
    ASSERT_FALSE(error) << error->localizedDescription().toStdString();

    const QStringList calls = board.callLines();
    ASSERT_EQ(calls.size(), 9) << calls.join(u", "_s).toStdString();
    EXPECT_EQ(calls[0], u"GET /1/members/me/boards"_s);
    EXPECT_EQ(sorted(calls.mid(1, 3)),
              (QStringList{u"GET /1/boards/"_s + paneo + u"/labels"_s, u"GET /1/boards/"_s + paneo + u"/lists"_s,
                           u"GET /1/boards/"_s + paneo + u"/members"_s}));
    EXPECT_EQ(calls.mid(4), (QStringList{u"POST /1/labels"_s, u"GET /1/boards/"_s + paneo + u"/labels"_s,
                                         u"POST /1/lists"_s, u"POST /1/cards"_s,
                                         u"POST /1/cards/"_s + board.cards().value(0).value(u"id"_s) + u"/attachments"_s}));
    const FakeTrelloBoard::Call &label = board.calls()[4];
    EXPECT_EQ(label.query.value(u"name"_s), u"Bug Report"_s);
    EXPECT_EQ(label.query.value(u"color"_s), u"red"_s);
    const FakeTrelloBoard::Call &list = board.calls()[6];
    EXPECT_EQ(list.query.value(u"name"_s), u"Paneo Feeback"_s);
    EXPECT_EQ(list.query.value(u"pos"_s), u"top"_s);

    ASSERT_EQ(board.cards().size(), 1);
    const QMap<QString, QString> card = board.cards()[0];
    const QString newList = board.lists(paneo).last().value(u"id"_s);
    QString bugLabel;
    for (const auto &l : board.labels(paneo)) {
        if (l.value(u"name"_s) == u"Bug Report")
            bugLabel = l.value(u"id"_s);
    }
    EXPECT_EQ(card, (QMap<QString, QString>{
                        {u"id"_s, card.value(u"id"_s)},
                        {u"name"_s, u"Bug Report | It crashes when C++ & Qt meet"_s},
                        {u"idList"_s, newList},
                        {u"desc"_s, u"**Name:** Ana\n**Email:** ana@example.org\n\n**Message:**\nIt crashes when C++ & Qt meet\n"_s},
                        {u"idLabels"_s, bugLabel},
                        {u"pos"_s, u"top"_s},
                        {u"idMembers"_s, QString()},
                    }));
    ASSERT_EQ(board.attachments().size(), 1);
    EXPECT_TRUE(board.attachments()[0].setCover) << "a picture becomes the cover";
}

TEST_F(TrelloSenderTest, AFullBoardGetsOnlyTheCardWithLabelMemberAndFiles)
{
    // Every label, the list and the member exist: no label or list is made.
    const QString paneo = board.addBoard(u"Paneo"_s);
    for (const IssueType &type : issueTypes())
        board.addLabel(paneo, type.name, type.color.rawValue());
    const QString list = board.addList(paneo, u"Paneo Feeback"_s);
    const QString maker = board.addMember(paneo, u"The Maker"_s, u"maker"_s);
    QVariantMap values = form(u"Please add a thing"_s, {file(u"notes.txt"_s, "notes"), file(u"a.png"_s, "png")});
    values.insert(u"system_profile"_s, file(u"system-profile.txt"_s, "profile"));

    ASSERT_FALSE(send(values));
    EXPECT_EQ(board.callLines().filter(u"POST /1/labels"_s), QStringList());
    EXPECT_EQ(board.callLines().filter(u"POST /1/lists"_s), QStringList());
    ASSERT_EQ(board.cards().size(), 1);
    EXPECT_EQ(board.cards()[0].value(u"idList"_s), list);
    EXPECT_EQ(board.cards()[0].value(u"idMembers"_s), maker);
    EXPECT_FALSE(board.cards()[0].value(u"idLabels"_s).isEmpty());

    QMap<QString, bool> covers;
    for (const auto &attachment : board.attachments())
        covers.insert(attachment.parts.value(0).fileName, attachment.setCover);
    EXPECT_EQ(covers, (QMap<QString, bool>{{u"notes.txt"_s, false}, {u"a.png"_s, true}, {u"system-profile.txt"_s, false}}));
}

TEST_F(TrelloSenderTest, OneFailedUploadAbortsTheOthersAndEndsTheSendOnce)
{
    // Two uploads are held by the board, the third fails: one completion with that error.
    const QString paneo = board.addBoard(u"Paneo"_s);
    for (const IssueType &type : issueTypes())
        board.addLabel(paneo, type.name, type.color.rawValue());
    board.addList(paneo, u"Paneo Feeback"_s);
    const QRegularExpression attachments(u"/attachments$"_s);
    board.script("POST", attachments, Answer{.status = 200, .headers = {}, .body = {}, .delayMs = 0, .noAnswer = true}, 2);
    board.script("POST", attachments, Answer{500, {}, "upload refused"});

    const auto error = send(form(u"three files"_s, {file(u"1.txt"_s, "1"), file(u"2.txt"_s, "2"), file(u"3.txt"_s, "3")}));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->localizedDescription(), u"Unknown error. Unexpected status code 500"_s);
    EXPECT_EQ(board.callLines().filter(u"/attachments"_s).size(), 3);
    EXPECT_EQ(board.cards().size(), 1) << "the card stays";
}

TEST_F(TrelloSenderTest, FailuresBeforeTheCardCreateNothing)
{
    // A form the validator refuses, a file that has gone, and no open board.
    const auto refused = send({{u"name"_s, u"Ana"_s}});
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->localizedDescription(), u"Unable to create feedback - email is missing"_s);
    EXPECT_TRUE(board.calls().isEmpty());

    board.addBoard(u"Paneo"_s);
    const QUrl gone = file(u"gone.txt"_s, "x");
    QFile::remove(gone.toLocalFile());
    const auto missing = send(form(u"with a file"_s, {gone}));
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->localizedDescription(), u"invalid File"_s);
    EXPECT_TRUE(board.calls().isEmpty()) << "the file is read before any request";

    TrelloSender other({board.url(), u"0123456789abcdef0123456789abcdef"_s, u"t+k"_s, u"Elsewhere"_s,
                        u"Paneo Feeback"_s, u"maker"_s},
                       issueTypes(), &http);
    std::optional<std::optional<FeedbackError>> result;
    other.send(form(u"x"_s), [&](const std::optional<FeedbackError> &e) { result = e; });
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(*result);
    EXPECT_EQ((*result)->localizedDescription(), u"No board found"_s);
    EXPECT_TRUE(board.cards().isEmpty());
}

TEST_F(TrelloSenderTest, CancelAbortsEveryRequestAndCompletesOnce)
{
    // The look-ups are held by the board; cancel ends the send at once.
    const QString paneo = board.addBoard(u"Paneo"_s);
    board.script("GET", QRegularExpression(u"^/1/boards/"_s), Answer{.status = 200, .headers = {}, .body = {}, .delayMs = 0, .noAnswer = true}, 3);

    const auto error = send(form(u"x"_s), [&](FeedbackSendJob *job) {
        ASSERT_TRUE(board.server().waitForRequests(4));
        job->cancel();
    });
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->isCancelled());
    EXPECT_TRUE(board.cards().isEmpty());
}

TEST_F(TrelloSenderTest, TheFormSendsOnceAtATimeAndClosingCancels)
{
    // Send is disabled while a send runs; closing the window aborts it and removes the system profile.
    board.addBoard(u"Paneo"_s);
    board.script("GET", QRegularExpression(u"^/1/boards/"_s),
                 Answer{.status = 200, .headers = {}, .body = {}, .delayMs = 0, .noAnswer = true}, 3);
    auto window = std::make_unique<FeedbackFormWindow>(
        std::make_unique<TrelloSender>(TrelloSender::Board{board.url(), u"0123456789abcdef0123456789abcdef"_s,
                                                           u"t+k"_s, u"Paneo"_s, u"Paneo Feeback"_s, u"maker"_s},
                                       issueTypes(), &http),
        FeedbackFormWindow::Settings{{}, localizedIssueTypeNames(issueTypes())}, [] { return u"profile"_s; });
    int completions = 0;
    window->setCompletion([&](const std::optional<FeedbackError> &) { ++completions; });
    window->nameField()->setText(u"Ana"_s);
    window->emailField()->setText(u"ana@example.org"_s);
    const QString folder = window->privateDirectory();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_EQ(QFileInfo(folder).permissions() & 0x0077, 0) << "only the user may enter";

    window->sendButton()->click();
    EXPECT_FALSE(window->sendButton()->isEnabled());
    window->sendFeedback();
    ASSERT_TRUE(board.server().waitForRequests(4));
    EXPECT_EQ(board.callLines().filter(u"/members/me/boards"_s).size(), 1) << "one send at a time";
    const QFileInfo profile(folder + u"/system-profile.txt"_s);
    ASSERT_TRUE(profile.exists());
    EXPECT_EQ(profile.permissions() & 0x0077, 0) << "0600";

    window->close();
    EXPECT_FALSE(window->isSending());
    EXPECT_FALSE(QFileInfo::exists(profile.filePath())) << "removed after the send ended";
    EXPECT_EQ(completions, 0) << "a cancelled send reports nothing to the window's owner";
    for (const QNetworkReply *reply : http.findChildren<QNetworkReply *>())
        EXPECT_FALSE(reply->isRunning());
    window.reset();
    EXPECT_FALSE(QDir(folder).exists()) << "the folder goes with the window";
}

TEST_F(TrelloSenderTest, AWindowDestroyedDuringASendCancelsItWithoutCallingBackIntoItself)
{
    // The form is deleted while the board holds its look-ups: the send ends
    // first, and nothing of the half-destroyed window runs.
    board.addBoard(u"Paneo"_s);
    board.script("GET", QRegularExpression(u"^/1/boards/"_s),
                 Answer{.status = 200, .headers = {}, .body = {}, .delayMs = 0, .noAnswer = true}, 3);
    class ObservedWindow : public FeedbackFormWindow
    {
    public:
        using FeedbackFormWindow::FeedbackFormWindow;
        ~ObservedWindow() override { dying = true; }
        bool dying = false;
    };
    auto window = std::make_unique<ObservedWindow>(
        std::make_unique<TrelloSender>(TrelloSender::Board{board.url(), u"0123456789abcdef0123456789abcdef"_s,
                                                           u"t+k"_s, u"Paneo"_s, u"Paneo Feeback"_s, u"maker"_s},
                                       issueTypes(), &http),
        FeedbackFormWindow::Settings{{}, localizedIssueTypeNames(issueTypes())}, [] { return u"profile"_s; });
    int completions = 0;
    int signalsWhileDying = 0;
    window->setCompletion([&](const std::optional<FeedbackError> &) { ++completions; });
    QObject::connect(window.get(), &FeedbackFormWindow::sendingChanged, window.get(),
                     [&, observed = window.get()](bool) { signalsWhileDying += observed->dying; });
    window->nameField()->setText(u"Ana"_s);
    window->emailField()->setText(u"ana@example.org"_s);
    const QString profile = window->privateDirectory() + u"/system-profile.txt"_s;

    window->sendFeedback();
    ASSERT_TRUE(board.server().waitForRequests(4));
    ASSERT_TRUE(QFileInfo::exists(profile));
    window.reset();

    EXPECT_EQ(signalsWhileDying, 0) << "no signal from a window being destroyed";
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(QFileInfo::exists(profile)) << "the system profile goes with the send";
    for (const QNetworkReply *reply : http.findChildren<QNetworkReply *>())
        EXPECT_FALSE(reply->isRunning()) << "request left running: " << reply->url().path().toStdString();
}

TEST_F(TrelloSenderTest, TheFormTakesRegularFilesUpToTheSendingLimit)
{
    // The form's own limit is the one the send applies; links count as their
    // targets; a folder or a FIFO is no file to send.
    FeedbackFormWindow window(
        std::make_unique<TrelloSender>(TrelloSender::Board{board.url(), u"k"_s, u"t"_s, u"Paneo"_s, u"List"_s, u"m"_s},
                                       issueTypes(), &http),
        FeedbackFormWindow::Settings{{}, localizedIssueTypeNames(issueTypes())}, [] { return QString(); });
    constexpr qint64 limit = FeedbackFormValidator::maximumFileSize;
    const auto sparse = [&](const QString &name, qint64 size) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(size));
        return QUrl::fromLocalFile(f.fileName());
    };
    const auto link = [&](const QString &name, const QUrl &target) {
        EXPECT_TRUE(QFile::link(target.toLocalFile(), dir.filePath(name)));
        return QUrl::fromLocalFile(dir.filePath(name));
    };
    const QString fifo = dir.filePath(u"fifo"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct {
        const char *name;
        QUrl file;
        bool taken;
    } cases[] = {
        {"at the limit", sparse(u"edge"_s, limit), true},
        {"a byte over", sparse(u"over"_s, limit + 1), false},
        {"a link to a file over", link(u"over-link"_s, sparse(u"over2"_s, limit + 1)), false},
        {"a link to a small file", link(u"small-link"_s, sparse(u"small"_s, 1)), true},
        {"a folder", QUrl::fromLocalFile(dir.path()), false},
        {"a FIFO", QUrl::fromLocalFile(fifo), false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(window.addAttachments({c.file}), c.taken) << c.name;
        EXPECT_EQ(window.attachments().contains(c.file), c.taken) << c.name;
    }
}

TEST_F(TrelloSenderTest, AddFilesTakesWhatTheDialogChose)
{
    // Qt's own file dialog, the one a desktop without a native one shows, tells its choice by path only.
    FeedbackFormWindow window(
        std::make_unique<TrelloSender>(TrelloSender::Board{board.url(), u"k"_s, u"t"_s, u"Paneo"_s, u"List"_s, u"m"_s},
                                       issueTypes(), &http),
        FeedbackFormWindow::Settings{{}, localizedIssueTypeNames(issueTypes())}, [] { return QString(); });
    window.show();
    QFile note(dir.filePath(u"note.txt"_s));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly) && note.write("hello") == 5);
    note.close();

    window.addAttachmentButton()->click();
    QPointer<QFileDialog> dialog = window.findChild<QFileDialog *>();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(waitUntil([&] { return dialog->isVisible() && dialog->focusWidget(); }));
    // The name field takes the path whole: typed key by key, its completer's popup would take the keys.
    auto *nameField = qobject_cast<QLineEdit *>(dialog->focusWidget());
    ASSERT_TRUE(nameField);
    nameField->setText(note.fileName());
    QTest::keyClick(nameField, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return dialog.isNull(); })) << "the dialog closes";
    EXPECT_EQ(window.attachments(), QList<QUrl>{QUrl::fromLocalFile(note.fileName())});
}
