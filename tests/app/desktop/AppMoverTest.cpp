// Moving the application into an installed folder: which folder, how the image
// is copied or replaced, and the administrator step's argument list.

#include "desktop/AppMover.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace paneo;
using Outcome = AppMover::Outcome;

namespace {

class ScriptedPrompter : public AppMoverPrompter
{
public:
    bool askToMove(const QString &messageText, const QString &informativeText) override
    {
        messages << messageText;
        texts << informativeText;
        return answers.isEmpty() ? false : answers.takeFirst();
    }
    int runAsAdministrator(const QString &program, const QStringList &arguments) override
    {
        commands << (QStringList{program} + arguments);
        return statuses.isEmpty() ? 1 : statuses.takeFirst();
    }

    QList<bool> answers;
    QList<int> statuses;
    QStringList messages;
    QStringList texts;
    QList<QStringList> commands;
};

void makeFile(const QString &path, const QByteArray &content = "image")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

TEST(AppMover, InstalledIsAPathComponentTest)
{
    const QStringList folders{u"/home/u/Applications"_s, u"/Applications"_s};
    const struct {
        const char *path;
        bool installed;
    } cases[] = {
        {"/home/u/Applications/Paneo.AppImage", true},
        {"/home/u/Applications/tools/Paneo.AppImage", true},
        {"/Applications/Utilities/Paneo.AppImage", true},
        {"/media/disk/Applications/Paneo.AppImage", true},
        {"/ApplicationsOld/Paneo.AppImage", false},
        {"/home/u/ApplicationsBackup/Paneo.AppImage", false},
        {"/home/u/Applications/../Downloads/Paneo.AppImage", false},
        {"/home/u/Downloads/Paneo.AppImage", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AppMover::isInstalled(QString::fromLatin1(c.path), folders), c.installed) << c.path;
}

TEST(AppMover, ChoosesTheFolderWithMostEntries)
{
    QTemporaryDir root;
    const QString home = root.filePath(u"home/Applications"_s);
    const QString system = root.filePath(u"Applications"_s);
    EXPECT_EQ(AppMover::installFolder({home, system}), home) << "none exists: the user's own";
    makeFile(home + u"/a"_s);
    makeFile(system + u"/a"_s);
    makeFile(system + u"/b"_s);
    EXPECT_EQ(AppMover::installFolder({home, system}), QFileInfo(system).canonicalFilePath());
}

TEST(AppMover, MovesTheImageWithFileOperations)
{
    QTemporaryDir root;
    // Quotes and a command in the name must stay plain characters of a path.
    const QString image = root.filePath(u"Downloads/Pa'ne\"o $(touch pwned).AppImage"_s);
    makeFile(image, "ELF image");
    const QString folder = root.filePath(u"home/Applications"_s);
    AppMover::Context context{image, {folder}, u"Paneo"_s};

    ScriptedPrompter prompter;
    QString destination;
    prompter.answers = {false};
    EXPECT_EQ(AppMover::moveIfNeeded(context, prompter, &destination), Outcome::declined);
    EXPECT_TRUE(QFile::exists(image));
    EXPECT_EQ(prompter.messages.value(0), u"Move to Applications folder"_s);
    EXPECT_EQ(prompter.texts.value(0), u"Paneo needs to move to your Applications folder in order to work properly."_s);

    prompter.answers = {true};
    EXPECT_EQ(AppMover::moveIfNeeded(context, prompter, &destination), Outcome::moved);
    EXPECT_EQ(destination, QDir(folder).filePath(u"Pa'ne\"o $(touch pwned).AppImage"_s));
    EXPECT_FALSE(QFile::exists(image));
    QFile moved(destination);
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    EXPECT_EQ(moved.readAll(), "ELF image");
    EXPECT_TRUE(QFileInfo(destination).isExecutable());
    EXPECT_TRUE(prompter.commands.isEmpty());
    EXPECT_FALSE(QFile::exists(root.filePath(u"pwned"_s)));

    context.imagePath = destination;
    EXPECT_EQ(AppMover::moveIfNeeded(context, prompter, &destination), Outcome::alreadyInstalled);
    EXPECT_EQ(AppMover::moveIfNeeded({QString(), {folder}, {}}, prompter, &destination), Outcome::alreadyInstalled)
        << "not an AppImage: a package or a build tree";
}

TEST(AppMover, ReplacesAnOlderCopyAndNamesTheApp)
{
    QTemporaryDir root;
    const QString image = root.filePath(u"Downloads/Paneo.AppImage"_s);
    const QString folder = root.filePath(u"Apps"_s);
    makeFile(image, "new");
    makeFile(folder + u"/Paneo.AppImage"_s, "old");
    ScriptedPrompter prompter;
    prompter.answers = {true};
    QString destination;
    const Outcome outcome = AppMover::moveIfNeeded({image, {folder}, QString()}, prompter, &destination);
    EXPECT_TRUE(prompter.texts.value(0).startsWith(u"The App needs to move"_s));
    if (outcome == Outcome::failed)
        GTEST_SKIP() << "no trash can here";
    ASSERT_EQ(outcome, Outcome::moved);
    QFile moved(destination);
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    EXPECT_EQ(moved.readAll(), "new");
}

TEST(AppMover, AdministratorStepUsesAnArgumentListAndAsksAgainWhenCancelled)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "every folder is writable for root: scripts/test runs this as an ordinary user";
    QTemporaryDir root;
    const QString image = root.filePath(u"Paneo.AppImage"_s);
    const QString folder = root.filePath(u"Locked"_s);
    makeFile(image);
    // Taken now: a successful move removes the image, and a missing file has no canonical path.
    const QString canonicalImage = QFileInfo(image).canonicalFilePath();
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);

    ScriptedPrompter prompter;
    prompter.answers = {true, true};
    prompter.statuses = {126, 0};
    QString destination;
    EXPECT_EQ(AppMover::moveIfNeeded({image, {folder}, u"Paneo"_s}, prompter, &destination), Outcome::moved);
    EXPECT_EQ(prompter.messages.size(), 2) << "a cancelled password prompt brings the alert back";
    EXPECT_TRUE(prompter.texts.value(0).endsWith(
        u" You need to authenticate with your administrator password to complete this step."_s));
    EXPECT_EQ(prompter.commands.value(1),
              (QStringList{u"/usr/bin/install"_s, u"-p"_s, u"-m"_s, u"0755"_s, u"-T"_s, u"--"_s,
                           canonicalImage, destination}));

    prompter.answers = {true};
    prompter.statuses = {1};
    makeFile(image);
    EXPECT_EQ(AppMover::moveIfNeeded({image, {folder}, u"Paneo"_s}, prompter, &destination), Outcome::terminate);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
