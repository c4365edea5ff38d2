// The import prompter's message boxes: confirmation, success and failure.

#include "toplevel/MessageBoxLayoutImportPrompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using paneo::MessageBoxLayoutImportPrompter;

namespace {

// Answers the next message box: checks what it shows, then clicks the button so titled.
void answerNextMessageBox(std::function<void(QMessageBox *)> inspect, const QString &button)
{
    // A zero-delay timer fires once the event loop turns, which happens inside the box's modal
    // run. So the answer must be queued before the prompter call that blocks.
    QTimer::singleShot(0, [inspect = std::move(inspect), button] {
        // While the box is running, it is the active modal widget.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        inspect(box);
        for (QAbstractButton *candidate : box->buttons()) {
            // Clicking the button whose text matches ends the modal run. Returning straight after
            // stops the search.
            if (candidate->text() == button)
                return candidate->click();
        }
        // If no button matches, the failure is recorded and the box is rejected, so the blocked
        // prompter call still returns.
        ADD_FAILURE() << "no button " << button.toStdString();
        box->reject();
    });
}

TEST(MessageBoxPrompterTest, ConfirmationOffersTheDeleteCheckboxOnlyWhenAllowed)
{
    MessageBoxLayoutImportPrompter prompter;
    answerNextMessageBox([](QMessageBox *box) {
        EXPECT_EQ(box->text(), u"Import Paneo layouts"_s);
        ASSERT_NE(box->checkBox(), nullptr);
        EXPECT_EQ(box->checkBox()->text(), u"Delete the original file"_s);
        EXPECT_FALSE(box->checkBox()->isChecked());
        // The box is ticked before its button is clicked, so the answer must report
        // deleteOriginal.
        box->checkBox()->setChecked(true);
    }, u"Import and overwrite"_s);
    auto answer = prompter.confirmImport(true);
    EXPECT_TRUE(answer.accepted);
    EXPECT_TRUE(answer.deleteOriginal);

    // When deleting is not allowed, no checkbox is shown. Cancelling then gives false for both
    // fields.
    answerNextMessageBox([](QMessageBox *box) { EXPECT_EQ(box->checkBox(), nullptr); }, u"Cancel"_s);
    answer = prompter.confirmImport(false);
    EXPECT_FALSE(answer.accepted);
    EXPECT_FALSE(answer.deleteOriginal);
}

TEST(MessageBoxPrompterTest, SuccessAsksWhetherToDeleteTheFile)
{
    MessageBoxLayoutImportPrompter prompter;
    const auto isSuccess = [](QMessageBox *box) { EXPECT_EQ(box->text(), u"Layouts successfully imported!"_s); };
    // "Keep it" gives false, and "Delete file" gives true.
    answerNextMessageBox(isSuccess, u"Keep it"_s);
    EXPECT_FALSE(prompter.showImportSuccess());
    answerNextMessageBox(isSuccess, u"Delete file"_s);
    EXPECT_TRUE(prompter.showImportSuccess());
}

TEST(MessageBoxPrompterTest, FailureShowsTheReason)
{
    MessageBoxLayoutImportPrompter prompter;
    answerNextMessageBox([](QMessageBox *box) {
        // The reason passed in appears as the box's informative text.
        EXPECT_EQ(box->informativeText(), u"The file “x.paneo” holds no layouts."_s);
    }, u"OK"_s);
    prompter.showImportFailure(u"The file “x.paneo” holds no layouts."_s);
}

} // namespace
