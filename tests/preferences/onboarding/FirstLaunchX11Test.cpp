// The real paneo on a fresh settings folder: the first start shows the
// onboarding and clears firstLaunch at once; a second start shows none.

#include <PaneoProcess.h>
#include <SettingsFile.h>
#include "desktop/SingleInstance.h"
#include <WaitUntil.h>
#include <X11Test.h>

#include <QSettings>
#include <gtest/gtest.h>

using namespace paneo;
using paneo::test::waitUntil;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString onboardingTitle = u"Welcome to Paneo"_s;

class FirstLaunchX11Test : public test::X11Test
{
protected:
    void TearDown() override
    {
        m_paneo.kill();
        test::X11Test::TearDown();
    }

    // Whether a window of that title exists on the test's server.
    bool windowExists(const QString &title) const
    {
        return bed->run(u"xdotool"_s, {u"search"_s, u"--name"_s, u"^%1$"_s.arg(title)}) == 0;
    }

    // paneo answers on its socket only from its event loop, after start-up
    // has run, the onboarding included.
    static bool startUpDone()
    {
        return SingleInstance::forward({}) == SingleInstance::Forwarding::Answered;
    }

    static QVariant storedFirstLaunch()
    {
        return QSettings(platform::settingsFilePath(), QSettings::IniFormat).value(u"firstLaunch"_s);
    }

    // The settings file decides whether a start is the first.
    test::PaneoProcess m_paneo{test::PaneoProcessOptions{.firstLaunch = true}};
};

} // namespace

TEST_F(FirstLaunchX11Test, theFirstStartShowsTheOnboardingAndTheNextDoesNot)
{
    ASSERT_FALSE(QSettings(platform::settingsFilePath(), QSettings::IniFormat).contains(u"firstLaunch"_s))
        << "fresh settings";

    ASSERT_TRUE(m_paneo.start());
    EXPECT_TRUE(waitUntil([&] { return windowExists(onboardingTitle); }, 20000)) << "the onboarding opens";
    EXPECT_TRUE(waitUntil(&startUpDone, 10000));
    EXPECT_EQ(storedFirstLaunch().toString(), u"false"_s) << "cleared as soon as it opened";

    // Quitting with the onboarding still open leaves it seen.
    m_paneo.kill();
    ASSERT_TRUE(m_paneo.start());
    ASSERT_TRUE(waitUntil(&startUpDone, 20000));
    EXPECT_FALSE(windowExists(onboardingTitle));
    EXPECT_EQ(storedFirstLaunch().toString(), u"false"_s);
}
