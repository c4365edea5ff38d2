// When the review prompt shows, how a cancel or a refusal counts, and a missing
// review page.

#include "ServiceTestSupport.h"

#include "config/AppSettingsStream.h"
#include <QSettings>
#include "services/ReviewController.h"
#include <SettingsFile.h>
#include <WaitUntil.h>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using paneo::ReviewController;

namespace {

// Stands in for the dialog. It keeps the answer callback so a test can reply later. Going by the
// tests, the first bool opens the review page and the second suppresses the prompt for good.
class RecordingPrompter : public paneo::ReviewPrompter
{
public:
    void ask(const QString &title, const QString &, std::function<void(bool, bool)> answer) override
    {
        titles << title;
        pending = std::move(answer);
    }
    void openUrl(const QUrl &url) override { opened << url; }

    QStringList titles;
    QList<QUrl> opened;
    std::function<void(bool, bool)> pending;
};

class ReviewControllerTest : public testing::Test
{
protected:
    // Clears the whole settings file, so the counter from an earlier test is gone, then re-allows
    // the prompt.
    void SetUp() override
    {
        QSettings(paneo::platform::settingsFilePath(), QSettings::IniFormat).clear();
        m_settings.setShowAppReviewAlertSuppressed(false);
    }
    // Writes the counter straight into the file, past the controller. It takes any QVariant,
    // including an invalid one or a string.
    void setCount(const QVariant &value)
    {
        QSettings(paneo::platform::settingsFilePath(), QSettings::IniFormat).setValue(u"resizesSinceLastReview"_s, value);
    }
    bool waitForPrompt(int shown) { return paneo::test::waitUntil([&] { return m_prompter.titles.size() == shown; }, 4000); }

    paneo::AppSettingsStream m_settings;
    RecordingPrompter m_prompter;
    bool m_flag = true;
    // Declared after the settings, prompter and flag, so all three exist when it is built. The
    // lambda reads m_flag on every call, so a test can change it between resizes.
    ReviewController m_controller{&m_settings, [this] { return m_flag; }, QUrl(u"https://reviews.example/new"_s),
                                  &m_prompter};
};

} // namespace

// Expected counts: with the flag off, 10 stays 10. With an invalid stored value the count starts
// at 0 and three resizes give 3. "many" starts at 0, giving 1. Then 40 + 9 = 49, one short of the
// prompt.
TEST_F(ReviewControllerTest, CounterTable)
{
    const struct {
        const char *name;
        QVariant stored;
        bool flag;
        int resizes;
        int expected;
    } cases[] = {
        {"flag off", 10, false, 5, 10},
        {"flag on", QVariant(), true, 3, 3},
        {"not a number", u"many"_s, true, 1, 1},
        {"below the prompt", 40, true, 9, 49},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        setCount(c.stored);
        m_flag = c.flag;
        for (int i = 0; i < c.resizes; ++i)
            m_controller.didResizeWindow();
        EXPECT_EQ(m_controller.resizeCount(), c.expected);
        EXPECT_FALSE(m_controller.isPromptPending());
    }
}

TEST_F(ReviewControllerTest, OnePromptAtATimeAndCancelStartsOver)
{
    // 49 plus the next resize reaches 50, which makes the prompt due.
    setCount(49);
    m_controller.didResizeWindow();
    for (int i = 0; i < 10; ++i)
        m_controller.didResizeWindow(); // a burst of moves while the prompt is due
    ASSERT_TRUE(waitForPrompt(1));
    EXPECT_EQ(m_prompter.titles.first(), u"Enjoying the app?"_s);
    m_controller.didResizeWindow(); // and while it is shown
    // Waits well past the first prompt, so a second one queued by the burst would have shown by
    // now.
    paneo::test::spinEventLoop(2200);
    EXPECT_EQ(m_prompter.titles.size(), 1);

    // Cancel: neither open nor suppress. The counter restarts at 0, nothing opens, and the prompt
    // stays allowed.
    m_prompter.pending(false, false);
    EXPECT_EQ(m_controller.resizeCount(), 0);
    EXPECT_TRUE(m_prompter.opened.isEmpty());
    EXPECT_FALSE(m_settings.showAppReviewAlertSuppressed());

    setCount(49);
    m_controller.didResizeWindow();
    ASSERT_TRUE(waitForPrompt(2)) << "asked again after another 50 moves";
    // Accepting opens the configured page and also resets the counter.
    m_prompter.pending(true, false);
    EXPECT_EQ(m_prompter.opened, QList<QUrl>{QUrl(u"https://reviews.example/new"_s)});
    EXPECT_EQ(m_controller.resizeCount(), 0);
}

TEST_F(ReviewControllerTest, SuppressedForGood)
{
    setCount(49);
    m_controller.didResizeWindow();
    ASSERT_TRUE(waitForPrompt(1));
    // Refusing for good is kept in the settings.
    m_prompter.pending(false, true);
    EXPECT_TRUE(m_settings.showAppReviewAlertSuppressed());

    for (int i = 0; i < 60; ++i)
        m_controller.didResizeWindow();
    // Suppression stops only the prompt: 60 resizes past the threshold of 50 still count.
    EXPECT_EQ(m_controller.resizeCount(), 60) << "the counter keeps growing";
    EXPECT_FALSE(m_controller.isPromptPending());
}

TEST_F(ReviewControllerTest, MissingReviewPageKeepsTheCounter)
{
    paneo::test::MessageCapture log;
    // A controller with no review URL.
    ReviewController controller(&m_settings, [] { return true; }, QUrl(), &m_prompter);
    setCount(7);
    // Without a URL the open attempt only logs: the counter keeps its 7 and the prompter opens
    // nothing.
    controller.openReviewPage();
    EXPECT_TRUE(log.contains(u"ReviewController: Can't make a review URL!"_s));
    EXPECT_EQ(controller.resizeCount(), 7);
    EXPECT_TRUE(m_prompter.opened.isEmpty());
}
