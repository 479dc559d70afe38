// The user level dialog: its checks on OK and the mask it gives back.
#include "objects/frmUserLevel.h"
#include "support/ModalAnswerer.h"
#include "QStringPrint.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Types the name into the open dialog and presses OK; the refusal's message
// (if any) is recorded and the dialog, still open with the focus on the
// name, is then cancelled. The click runs from the dialog's own loop, so
// that the message box is answered like any other.
void answerWithName(ModalAnswerer& answers, TfrmUserLevel& dialog, const QString& name, QStringList& messages,
                    bool expectRefusal)
{
    answers.answer([&dialog, name](QWidget*) {
        dialog.edDesc->setText(name);
        QTimer::singleShot(0, &dialog, [&dialog]() {
            QTest::mouseClick(dialog.RzDialogButtons1->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
    });
    if (!expectRefusal)
        return;
    answers.answerBox("OK", messages);
    answers.answer([&dialog](QWidget* modal) {
        EXPECT_EQ(modal, &dialog);
        EXPECT_EQ(dialog.focusWidget(), dialog.edDesc);
        dialog.reject();
    });
}

TEST(frmUserLevel, OKRefusesBadOrTakenNamesWithTheFocusOnTheName)
{
    TfrmUserLevel dialog;
    dialog.UserLevels() = {"Default", "Sales"};
    struct Case
    {
        const char* name;
        bool checkExist;
        const char* message;   // null: accepted
    };
    const Case cases[] = {
        {"   ", true, "Description is blank."},
        {"Sales, East", true, "Please use alphanumeric characters only."},
        {"a;b", false, "Please use alphanumeric characters only."},
        {"The \"Boss\"", true, nullptr},
        {"sales", true, "User level \"sales\" already exists."},
        {"sales", false, nullptr},
        {"administrator", false, "User level \"administrator\" already exists."},
        {"Anonymous", true, "User level \"Anonymous\" already exists."},
        {"Buyers", true, nullptr},
    };
    for (const Case& c : cases) {
        ModalAnswerer answers;
        QStringList messages;
        answerWithName(answers, dialog, c.name, messages, c.message != nullptr);
        QString name = "before";
        int mask = 0;
        const bool accepted = dialog.Execute(name, mask, c.checkExist);
        EXPECT_EQ(accepted, c.message == nullptr) << c.name;
        EXPECT_EQ(messages, c.message ? QStringList{c.message} : QStringList()) << c.name;
        EXPECT_EQ(name, accepted ? QString(c.name) : QString("before")) << c.name;
    }
}

TEST(frmUserLevel, TheMaskComesBackFromTheBoxesOnly)
{
    TfrmUserLevel dialog;
    ModalAnswerer answers;
    bool shownTicked = false;
    answers.answer([&](QWidget*) {
        shownTicked = dialog.chkList->isChecked() && dialog.chkView->isChecked() && !dialog.chkAdd->isChecked();
        dialog.chkSearch->setChecked(true);
        QTest::mouseClick(dialog.RzDialogButtons1->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    QString name = "Sales";
    int mask = 8 | 16 | 32 | 128;
    ASSERT_TRUE(dialog.Execute(name, mask, true));
    EXPECT_TRUE(shownTicked);
    EXPECT_EQ(mask, 8 | 32 | 64) << "bit 16 and bits above 64 are dropped";

    answers.answer([&](QWidget*) { dialog.reject(); });
    int kept = 5;
    EXPECT_FALSE(dialog.Execute(name, kept, true));
    EXPECT_EQ(kept, 5);
}

} // namespace
