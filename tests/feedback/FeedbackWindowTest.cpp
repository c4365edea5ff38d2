// The feedback window as the tray menu opens it: the loading view's status
// texts, drag-to-restore paused while a window is open (also when one
// replaces another), log exports that end late, and the alert explaining
// that feedback is not set up.

#include "QtPrinters.h"
#include "WaitUntil.h"
#include "window/FeedbackViewController.h"
#include "window/FeedbackWindowOpener.h"

#include <HTTPClient.h>
#include "views/LoadingView.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <LogCapture.h>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace paneo;
using namespace paneo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class FeedbackWindowTest : public ::testing::Test
{
protected:
    FeedbackWindowTest()
        : http(&network)
    {
    }

    ~FeedbackWindowTest() override
    {
        opener.reset();
        for (QWidget *widget : QApplication::topLevelWidgets())
            delete widget;
    }

    void makeOpener(bool configured = true)
    {
        opener = std::make_unique<FeedbackWindowOpener>(FeedbackWindowOpener::Dependencies{
            &http,
            [configured](QObject *, std::function<void(const FeedbackConfiguration &)> done) {
                done(configured ? FeedbackConfiguration{QUrl(u"http://127.0.0.1:9"_s), u"k"_s, u"t"_s, u"m"_s}
                                : FeedbackConfiguration{});
            },
            [this](bool allow) { snapping.append(allow); },
            [this](const QString &directory, const QObject *, Log::ExportCompletion completion) {
                exportDirectories.append(directory);
                exports.append(std::move(completion));
            },
            [] { return u"Paneo: test\n"_s; }});
    }

    QString status(FeedbackViewController *controller) const
    {
        return controller->loadingView() ? controller->loadingView()->statusLabel()->text() : QString();
    }

    QNetworkAccessManager network;
    NetworkingKit::HTTPClient http;
    std::unique_ptr<FeedbackWindowOpener> opener;
    QList<bool> snapping;
    QStringList exportDirectories;
    QList<Log::ExportCompletion> exports;
};

} // namespace

TEST_F(FeedbackWindowTest, TheLoadingViewStepsThroughItsTextsOnceAndFadesOut)
{
    // The first text at once, the last one standing after two seconds; a second showLoading() changes nothing.
    makeOpener();
    opener->onFeedback();
    FeedbackViewController *controller = opener->feedbackController();
    ASSERT_TRUE(controller);
    ASSERT_TRUE(controller->loadingView());
    EXPECT_EQ(status(controller), u"Collection data..."_s);
    EXPECT_EQ(controller->loadingView()->geometry(), controller->rect());
    EXPECT_TRUE(waitUntil([&] { return status(controller) == u"Analyzing log data..."_s; }));
    controller->showLoading();
    EXPECT_EQ(status(controller), u"Analyzing log data..."_s);
    EXPECT_TRUE(waitUntil([&] { return status(controller) == u"Preparing Feedback form..."_s; }, 5000));
    EXPECT_EQ(controller->currentIndex(), 5);

    // The export ends: the view fades out, the log file is handed over, the name field has the focus.
    QSignalSpy hidden(controller, &FeedbackViewController::loadingHidden);
    ASSERT_EQ(exports.size(), 1);
    EXPECT_FALSE(exportDirectories[0].isEmpty());
    const QUrl log = QUrl::fromLocalFile(exportDirectories[0] + u"/export.log"_s);
    exports[0](Log::LogData{log, {}});
    ASSERT_TRUE(hidden.wait(2000));
    EXPECT_TRUE(waitUntil([&] { return controller->loadingView() == nullptr; }));
    EXPECT_EQ(controller->logFiles(), QList<QUrl>{log});
    EXPECT_EQ(controller->focusWidget(), controller->nameField());
}

TEST_F(FeedbackWindowTest, DragToRestoreStaysPausedWhileAWindowIsOpen)
{
    // A new window replaces an open one: the old one resumes first, the new one pauses after.
    makeOpener();
    opener->onFeedback();
    QPointer<FeedbackViewController> first = opener->feedbackController();
    EXPECT_EQ(snapping, QList<bool>{false});
    opener->onFeedback();
    QPointer<FeedbackViewController> second = opener->feedbackController();
    EXPECT_NE(first, second);
    EXPECT_EQ(snapping, (QList<bool>{false, true, false})) << "the last word is: paused";
    EXPECT_TRUE(waitUntil([&] { return first.isNull(); })) << "the old window is gone";

    // The first window's export ends late: it must not touch the second window.
    ASSERT_EQ(exports.size(), 2);
    exports[0](Log::LogData{QUrl::fromLocalFile(u"/tmp/old.log"_s), {}});
    EXPECT_TRUE(second->logFiles().isEmpty());
    EXPECT_TRUE(second->loadingView()) << "still loading";
    exports[1](Log::ExportError{u"disk full"_s});
    EXPECT_TRUE(second->logFiles().isEmpty());

    second->close();
    EXPECT_EQ(snapping, (QList<bool>{false, true, false, true}));
    EXPECT_FALSE(opener->feedbackController());
}

TEST_F(FeedbackWindowTest, WithoutTheBoardSettingsTheMenuItemExplains)
{
    // No window, no pause of drag-to-restore, one alert a user can act on; the settings it needs go to the log.
    makeOpener(false);
    QSignalSpy explained(opener.get(), &FeedbackWindowOpener::notConfigured);
    LogCapture log("paneo.feedback");
    opener->onFeedback();
    EXPECT_EQ(explained.count(), 1);
    EXPECT_FALSE(opener->feedbackController());
    EXPECT_TRUE(snapping.isEmpty());
    QMessageBox *alert = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == u"FeedbackNotConfiguredAlert")
            alert = qobject_cast<QMessageBox *>(widget);
    }
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->text(), u"Sending feedback is not set up in this build of Paneo."_s);
    EXPECT_TRUE(alert->informativeText().contains(u"where you got Paneo from"_s)) << qPrintable(alert->informativeText());
    EXPECT_FALSE(alert->informativeText().contains(u"services/"_s)) << "no settings keys for a user";
    const QString logged = log.lines().join(u'\n');
    EXPECT_TRUE(logged.contains(u"secret-tool store"_s) && logged.contains(u"user services/trelloKey"_s))
        << "the key and token go to the keyring: " << qPrintable(logged);
    delete alert;

    // With the maker's site configured the alert names it.
    opener = std::make_unique<FeedbackWindowOpener>(FeedbackWindowOpener::Dependencies{
        &http, [](QObject *, auto done) { done(FeedbackConfiguration{}); }, [](bool) {}, {}, {},
        QUrl(u"https://paneo.example.org"_s)});
    opener->onFeedback();
    alert = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == u"FeedbackNotConfiguredAlert")
            alert = qobject_cast<QMessageBox *>(widget);
    }
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->informativeText().contains(u"https://paneo.example.org"_s)) << qPrintable(alert->informativeText());
    delete alert;
}
