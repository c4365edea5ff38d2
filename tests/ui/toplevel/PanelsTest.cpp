// Open panels, sheets and alerts: chosen files, cancels, and modal runs.

#include "toplevel/Panels.h"

#include <WaitUntil.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace paneo::ui;

namespace {

// Acts on the panel once its modal run has started.
void whenShown(QFileDialog &panel, std::function<void(QFileDialog &)> action)
{
    // Queued with the panel as context, so it runs inside the panel's modal run. It waits until
    // the panel is visible before acting. The panel is captured by reference and must outlive that
    // run.
    QTimer::singleShot(0, &panel, [&panel, action] {
        ASSERT_TRUE(paneo::test::waitUntil([&] { return panel.isVisible(); }));
        action(panel);
    });
}

class PanelsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Writes a real 4×4 PNG into the temporary folder, so the panel has a picture to choose.
        QFile image(dir.filePath(u"picture.png"_s));
        ASSERT_TRUE(image.open(QIODevice::WriteOnly));
        QImage(4, 4, QImage::Format_RGB32).save(&image, "PNG");
    }
    QTemporaryDir dir;
};

TEST_F(PanelsTest, ChosenPictureIsReturned)
{
    QFileDialog panel(nullptr, QString(), dir.path());
    // Uses Qt's own widget dialog instead of a native one, so the test can select files and close
    // it.
    panel.setOption(QFileDialog::DontUseNativeDialog);
    whenShown(panel, [this](QFileDialog &p) {
        p.selectFile(dir.filePath(u"picture.png"_s));
        static_cast<QDialog &>(p).accept();
    });
    // selectImage runs the panel modally and returns the chosen file as a local URL. The checks
    // that follow show it also set the title, the file mode and the filters.
    EXPECT_EQ(selectImage(panel), QUrl::fromLocalFile(dir.filePath(u"picture.png"_s)));
    EXPECT_EQ(panel.windowTitle(), u"Select Image"_s);
    EXPECT_EQ(panel.fileMode(), QFileDialog::ExistingFile);
    const QStringList filters = panel.nameFilters();
    ASSERT_FALSE(filters.isEmpty());
    // The first filter gathers every image format and is selected at the start. More than two
    // filters means each format is also offered on its own.
    EXPECT_TRUE(filters.constFirst().startsWith(u"All images ("_s)) << qPrintable(filters.constFirst());
    EXPECT_TRUE(filters.constFirst().contains(u"*.png"_s) && filters.constFirst().contains(u"*.jpg"_s));
    EXPECT_EQ(panel.selectedNameFilter(), filters.constFirst()) << "the panel starts with every format";
    EXPECT_GT(filters.size(), 2) << "then each format on its own";
}

TEST_F(PanelsTest, CancelledOrEmptyPanelGivesNothing)
{
    QFileDialog cancelled(nullptr, QString(), dir.path());
    cancelled.setOption(QFileDialog::DontUseNativeDialog);
    whenShown(cancelled, [](QFileDialog &p) { p.reject(); });
    // A rejected panel gives nullopt.
    EXPECT_EQ(selectLayoutFile(cancelled), std::nullopt);
    EXPECT_EQ(cancelled.windowTitle(), u"Select Paneo layout file"_s);

    QFileDialog empty(nullptr, QString(), dir.path());
    empty.setOption(QFileDialog::DontUseNativeDialog);
    // Accepting with no file chosen also gives nullopt.
    whenShown(empty, [](QFileDialog &p) { static_cast<QDialog &>(p).done(QDialog::Accepted); });
    EXPECT_EQ(selectLayoutFile(empty), std::nullopt);
}

TEST(Alerts, SheetOnAWindowHasOneOkButtonAndEndAllSheetsEndsOnlySheets)
{
    QWidget first, second;
    first.show();
    second.show();
    auto *alert = new QMessageBox(&first);
    // Given a window, the alert opens window-modal and returns at once. That is why it is already
    // visible and has its one Ok button.
    showAlert(*alert, u"Import failed"_s, u"The file is not a layouts file."_s, &first);
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
    EXPECT_EQ(alert->text(), u"Import failed"_s);
    EXPECT_EQ(alert->informativeText(), u"The file is not a layouts file."_s);
    ASSERT_EQ(alert->buttons().size(), 1);
    EXPECT_EQ(alert->buttons().first()->text(), u"Ok"_s);

    // Ends the window-modal alert while both ordinary windows stay shown.
    endAllSheets();
    EXPECT_FALSE(alert->isVisible());
    EXPECT_TRUE(first.isVisible() && second.isVisible());
}

TEST_F(PanelsTest, EndAllSheetsEndsAPanelRunForAWindowButNotAnAlertOfNoWindow)
{
    // Verifies that a panel run with exec() for a window is ended too, its
    // modal run returning nothing, while an alert that belongs to no window stays.
    QWidget window;
    window.show();
    QMessageBox alone;
    // An application-modal box with no window is not a sheet, so it must survive endAllSheets.
    alone.setWindowModality(Qt::ApplicationModal);
    alone.show();
    QFileDialog panel(&window, QString(), dir.path());
    panel.setOption(QFileDialog::DontUseNativeDialog);
    // endAllSheets is called from inside the panel's own modal run. That run then returns with no
    // file.
    whenShown(panel, [](QFileDialog &) { endAllSheets(); });
    EXPECT_EQ(selectLayoutFile(panel), std::nullopt);
    EXPECT_FALSE(panel.isVisible());
    EXPECT_TRUE(alone.isVisible() && window.isVisible());
}

TEST(Alerts, AlertWithoutAWindowRunsModally)
{
    QMessageBox alert;
    // Without a window, showAlert blocks in a modal run. The queued check confirms this alert is
    // the active modal widget, then clicks its only button to let the run return.
    QTimer::singleShot(0, &alert, [&alert] {
        ASSERT_TRUE(paneo::test::waitUntil([&] { return alert.isVisible(); }));
        EXPECT_EQ(QApplication::activeModalWidget(), &alert);
        alert.buttons().first()->click();
    });
    showAlert(alert, u"Done"_s);
    EXPECT_FALSE(alert.isVisible());
    // When no informative text is passed, the alert's informative text stays empty.
    EXPECT_TRUE(alert.informativeText().isEmpty());
}

} // namespace
