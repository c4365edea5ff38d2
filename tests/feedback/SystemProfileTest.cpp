// The distribution named in the feedback's system profile, read from an
// os-release file: its quoting undone and nothing in it that would forge a
// line of the profile.

#include "window/SystemProfile.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using paneo::SystemProfile;

namespace {

TEST(SystemProfileTest, distributionNameComesFromOsRelease)
{
    const struct {
        const char *name;
        QByteArray osRelease;
        QString distribution;
    } cases[] = {
        {"pretty name", "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n",
         u"Debian GNU/Linux 12 (bookworm)"_s},
        {"name and version", "# comment\nNAME=Fedora\nVERSION='39 (Workstation \\Edition)'\n",
         u"Fedora 39 (Workstation \\Edition)"_s},
        {"escapes in double quotes", "PRETTY_NAME=\"A \\\"B\\\" \\$C \\\\ D\"\n", u"A \"B\" $C \\ D"_s},
        {"the last assignment counts", "PRETTY_NAME=First\nPRETTY_NAME=Second\n", u"Second"_s},
        {"an escaped line break", "PRETTY_NAME=\"Evil\\nWindow manager: forged\"\n",
         u"EvilnWindow manager: forged"_s},
        {"control characters", "PRETTY_NAME=\"A\tB\x1b[31mC\r\"\n", u"AB[31mC"_s},
        {"nothing", "", QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SystemProfile::distributionName(c.osRelease), c.distribution) << c.name;

    const QByteArray longOsRelease = "PRETTY_NAME=" + QByteArray(1000, 'x');
    const QString longName = SystemProfile::distributionName(longOsRelease);
    EXPECT_EQ(longName.size(), SystemProfile::maximumValueLength);
}

} // namespace
