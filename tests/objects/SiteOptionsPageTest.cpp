// The site options tab on the real window and the real model: values set in
// the project show in the controls when the tab comes to the front, and what
// the user does in the controls reaches the project at once.
#include "app/Globals.h"
#include "app/MainForm.h"
#include "app/qvMessageLabel.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDProject.h"
#include "platform/CloseUpComboBox.h"
#include "platform/DropDownComboBox.h"
#include "platform/PopupEdit.h"
#include "platform/ProblemMark.h"
#include "MainWindowFixture.h"
#include "support/ModalAnswerer.h"
#include "support/NoDialogExpected.h"
#include "support/TestDatabases.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Readable failures for texts.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

class SiteOptionsPageTest : public MainWindowFixture
{
protected:
    // Every test begins with a project of its own, so values stored by one do not show in the
    // next.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        newProject();
    }

    // Brings the tab to the front with its button, as the user does, from another page.
    void showTab()
    {
        // Leaving for another page first makes the button cause a real change of page. Several
        // tests call showTab repeatedly and count on the controls being loaded again each time.
        form->PageControl2->setCurrentWidget(form->TabDatabase);
        form->barButton("dxBarBtnCode")->trigger();
        ASSERT_EQ(form->PageControl2->currentWidget(), form->TabASP);
    }
    static void type(QLineEdit* edit, const QString& text)
    {
        // The old text is deleted with a key before the new one is typed, so the field passes
        // through the empty text on the way. The number tests depend on this: an emptied port box
        // stores 25, which is what remains when x follows.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // Sets the field's text; the error box Message must come and is answered
    // (no box at all when Message is null).
    static void enter(QLineEdit* edit, const char* text, const char* message)
    {
        ModalAnswerer answers;
        QStringList texts;
        if (message)
            answers.answerBox("OK", texts);
        edit->setText(text);
        EXPECT_EQ(texts, message ? QStringList({message}) : QStringList());
    }
    // Clicks near the left edge at half height, where the box itself is drawn. A check box can be
    // wider than its label, and a click in the empty space to the right would not toggle it.
    static void click(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2)); }
    // Types Text key by key into a number box, where no box may come however
    // wrong the text; the box's mark then, and the texts of the boxes that
    // came on leaving it for Next (OK pressed; one is expected when Refused).
    struct TypedNumber
    {
        QString mark;
        QStringList boxes;
    };
    TypedNumber typeAndLeave(QLineEdit* edit, const QString& text, QWidget* next, bool refused, bool append = false)
    {
        // A field only gets the keyboard focus in an active window, and the check under test runs
        // when that focus is lost.
        QApplication::setActiveWindow(form.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        edit->setFocus();
        EXPECT_TRUE(edit->hasFocus());
        TypedNumber typed;
        // Worked out before typing, while the old text is still in the box: with append, 1252 and
        // u give 1252u.
        const QString expected = append ? edit->text() + text : text;
        {
            // The ban on dialogs covers the typing only. It ends with this block, because leaving
            // the field afterwards may rightly bring up an error box.
            NoDialogExpected silent;
            if (append) {
                // Puts the cursor behind the text without selecting it, so the keys add to the
                // text instead of replacing it.
                edit->end(false);
                QTest::keyClicks(edit, text);
            } else {
                type(edit, text);
            }
        }
        EXPECT_EQ(edit->text(), expected) << "every keystroke stays in the box";
        // Read before the focus moves, since leaving the box clears the mark.
        typed.mark = ProblemMark::Of(edit);
        ModalAnswerer answers;
        if (refused)
            answers.answerBox("OK", typed.boxes);
        // The focus change runs the check and its error box before it returns, so the collected
        // texts are complete on the next line.
        next->setFocus();
        EXPECT_EQ(ProblemMark::Of(edit), QString()) << "leaving settles the box";
        return typed;
    }

    _KWDProject& project() { return *ModelProject; }
};

// Answers the program's own message box: keeps its text, ticks "Don't show
// again" when asked, presses OK.
void answerShowAgain(ModalAnswerer& answerer, QStringList& texts, bool silence = false)
{
    // The lambda runs later, when the dialog appears. The flag is therefore copied, while texts is
    // held by reference and has to live in the test until then.
    answerer.answer([&texts, silence](QWidget* dialog) {
        auto* label = dialog->findChild<TqvMessageLabel*>("MessageLabel");
        ASSERT_NE(label, nullptr);
        texts << label->text();
        if (silence) {
            auto* box = dialog->findChild<QCheckBox*>("ShowAgainBox");
            ASSERT_NE(box, nullptr);
            // Must be ticked before OK is pressed, as the dialog is closed after that.
            box->setChecked(true);
        }
        ModalAnswerer::findButton(dialog, "OK")->click();
    });
}

// ---------------------------------------------------------------- loading

struct LoadCase
{
    // Goes into the failure trace, as the checks in the lambdas do not say which case they belong
    // to.
    const char* what;
    // Changes the model only, while check looks at controls only, so a case can pass only if
    // showing the tab carried the value across.
    std::function<void(_KWDProject&)> store;
    std::function<void(TMainForm&)> check;
};

TEST_F(SiteOptionsPageTest, ShowingTheTabShowsEachStoredValueInItsOwnForm)
{
    // The stored forms differ from list to list. Pager style is one above the item index, so 2 is
    // item 1 and 0 is no item, while sort type is the index itself. Export type needs the exact
    // capitals, whereas the multi-page type is found in any case. The cases share one project, so
    // each check looks only at what its own case stored.
    const LoadCase cases[] = {
        {"the cache is shown inverted",
         [](_KWDProject& p) { p.Set_UseCache(false); },
         [](TMainForm& f) { EXPECT_TRUE(f.ChkBxNoCache->isChecked()); }},
        {"a code page below 1 shows an empty field",
         [](_KWDProject& p) { p.Set_CodePage(0); },
         [](TMainForm& f) { EXPECT_EQ(f.CbBxCodePage->text(), ""); }},
        {"a code page shows as its number",
         [](_KWDProject& p) { p.Set_CodePage(1252); },
         [](TMainForm& f) { EXPECT_EQ(f.CbBxCodePage->text(), "1252"); }},
        {"pager style 2 is the second item",
         [](_KWDProject& p) { p.Set_PagerStyle(2); },
         [](TMainForm& f) { EXPECT_EQ(f.cbPagerStyleGlobal->currentText(), "NextPrev"); }},
        {"pager style 0 selects nothing",
         [](_KWDProject& p) { p.Set_PagerStyle(0); },
         [](TMainForm& f) { EXPECT_EQ(f.cbPagerStyleGlobal->currentIndex(), -1); }},
        {"sort type is the item index",
         [](_KWDProject& p) { p.Set_SortType(2); },
         [](TMainForm& f) { EXPECT_EQ(f.cbSortTypeGlobal->currentText(), "Multiple column"); }},
        {"an export type in capitals finds its item",
         [](_KWDProject& p) { p.Set_ExportType("SELECTED"); },
         [](TMainForm& f) { EXPECT_EQ(f.cbExportType->currentText(), "Selected records"); }},
        {"an export type in lower case finds none",
         [](_KWDProject& p) { p.Set_ExportType("page"); },
         [](TMainForm& f) { EXPECT_EQ(f.cbExportType->currentIndex(), -1); }},
        {"the multi-page type is found ignoring case",
         [](_KWDProject& p) { p.Set_MultiPageType("pills"); },
         [](TMainForm& f) { EXPECT_EQ(f.cbMultiPageType->currentText(), "Pills"); }},
        {"an unknown multi-page type selects nothing",
         [](_KWDProject& p) { p.Set_MultiPageType("Carousel"); },
         [](TMainForm& f) { EXPECT_EQ(f.cbMultiPageType->currentIndex(), -1); }},
        {"records per row show as text",
         [](_KWDProject& p) { p.Set_RecordsPerRow(6); },
         [](TMainForm& f) { EXPECT_EQ(f.edRecPerRowGlobal->currentText(), "6"); }},
        {"records per page in the spin box",
         [](_KWDProject& p) { p.Set_RecordsPerPage(35); },
         [](TMainForm& f) { EXPECT_EQ(f.edRecPerPageGlobal->value(), 35); }},
        {"stored security in lower case selects SSL",
         [](_KWDProject& p) { p.Set_SmtpSecureOption("ssl"); },
         [](TMainForm& f) { EXPECT_EQ(f.cbSMTPSecure->currentText(), "SSL"); }},
        {"the port shows as its number",
         [](_KWDProject& p) { p.Set_SmtpServerPort(587); },
         [](TMainForm& f) { EXPECT_EQ(f.edSMTPServerPort->text(), "587"); }},
        {"texts show as stored, the password masked",
         [](_KWDProject& p) {
             p.Set_SmtpServer("mail.example.org");
             p.Set_SmtpUserName("mailer");
             p.Set_SmtpPassword("s3cret");
             p.Set_SenderEmail("from@example.org");
             p.Set_RecipientEmail("to@example.org");
             p.Set_UploadAllowedFileTypes("gif,jpg");
             p.Set_AuditTrailFolder("logs/");
         },
         [](TMainForm& f) {
             EXPECT_EQ(f.edSMTPServer->text(), "mail.example.org");
             EXPECT_EQ(f.edSMTPServerUsername->text(), "mailer");
             EXPECT_EQ(f.edSMTPServerPassword->text(), "s3cret");
             EXPECT_EQ(f.edSMTPServerPassword->echoMode(), QLineEdit::Password);
             EXPECT_EQ(f.edFromEmail->text(), "from@example.org");
             EXPECT_EQ(f.edToEmail->text(), "to@example.org");
             EXPECT_EQ(f.edAllowedFileType->text(), "gif,jpg");
             EXPECT_EQ(f.edAuditTrailFolder->text(), "logs/");
         }},
        {"check boxes follow their values",
         [](_KWDProject& p) {
             // Two of the values are false, so a page that simply ticked every box would fail.
             p.Set_ServerSideValidation(true);
             p.Set_ClientSideValidation(false);
             p.Set_PagingAtBottom(true);
             p.Set_EditPagePaging(true);
             p.Set_ExportWord(true);
             p.Set_ExportXml(false);
             p.Set_ListPageExport(true);
             p.Set_DeleteUploadedFiles(true);
             p.Set_AuditTrailLoginLogout(true);
             p.Set_AuditTrailToDatabase(true);
         },
         [](TMainForm& f) {
             EXPECT_TRUE(f.chkServerSideValidate->isChecked());
             EXPECT_FALSE(f.chkClientSideValidate->isChecked());
             EXPECT_TRUE(f.chkPageLinkAtBottomGlobal->isChecked());
             EXPECT_TRUE(f.chkEditPaging->isChecked());
             EXPECT_TRUE(f.chkExportWordGlobal->isChecked());
             EXPECT_FALSE(f.chkExportXmlGlobal->isChecked());
             EXPECT_TRUE(f.chkListExport->isChecked());
             EXPECT_TRUE(f.chkDeleteUploadedFile->isChecked());
             EXPECT_TRUE(f.chkLogInOutAuditTrail->isChecked());
             EXPECT_TRUE(f.chkAuditTrailToDb->isChecked());
         }},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Stored before the tab is shown, because the controls take over the values as it comes to
        // the front.
        c.store(project());
        showTab();
        c.check(*form);
    }
}

TEST_F(SiteOptionsPageTest, ShowingTheTabWritesBackWhatTheControlsMakeOfStoredValues)
{
    // Shown once with items selected, so the odd values below change what the lists show.
    project().Set_PagerStyle(1);
    project().Set_ExportType("ALL");
    showTab();
    // The literal stands for two backslashes in a row. They are written back as one slash, and
    // another slash is added at the end.
    project().Set_UploadFolder("files\\\\images");
    project().Set_SelectablePageSizes("10, 20 ,ALL");
    // No pager item belongs to 7, so the list falls to index -1 and 0 is written back. The export
    // type below fits no item either, because of its small letters, and becomes an empty text.
    project().Set_PagerStyle(7);
    project().Set_ExportType("page");
    // Below the range of the spin box, which moves it up to its minimum of -1, and that is what
    // gets stored.
    project().Set_RecordsPerPage(-20);
    showTab();
    EXPECT_EQ(project().Get_UploadFolder(), "files/images/");
    EXPECT_EQ(form->edUploadPath->text(), "files\\\\images") << "the field keeps the stored text";
    EXPECT_EQ(project().Get_SelectablePageSizes(), "10,20,ALL");
    EXPECT_EQ(project().Get_PagerStyle(), 0);
    EXPECT_EQ(project().Get_ExportType(), "");
    EXPECT_EQ(project().Get_RecordsPerPage(), -1) << "the spin box's lowest value";
}

TEST_F(SiteOptionsPageTest, ShowingTheTabWithPdfAndMultiLanguageOnShowsNoMessage)
{
    // When the user makes these choices, PDF and selected records each bring up a message. Loading
    // sets the same controls, so the page has to tell its own changes from the user's.
    project().Set_ExportPdf(true);
    project().Set_MultiLanguage(true);
    project().Set_ExportType("SELECTED");
    int multiLanguageCalls = 0;
    form->SiteOptionsSeams.MultiLanguageChange = [&] { ++multiLanguageCalls; };
    {
        NoDialogExpected silent;
        showTab();
        // Handles waiting events while the ban on dialogs still holds, so a message put off until
        // later would be caught too.
        QApplication::processEvents();
    }
    EXPECT_TRUE(form->chkExportPdfGlobal->isChecked());
    EXPECT_TRUE(form->chkMultiLang->isChecked());
    EXPECT_EQ(multiLanguageCalls, 0);
    EXPECT_TRUE(project().Get_ExportPdf());
    // The lambda refers to the local counter, while the form lives on after this function.
    // Clearing the seams keeps it from being called with a dead reference.
    form->SiteOptionsSeams = {};
}

TEST_F(SiteOptionsPageTest, ShowingTheTabRunsTheLanguageAndAuditTrailSeams)
{
    project().Set_AuditTrailTable("audit_log");
    QStringList calls;
    form->SiteOptionsSeams.RefreshDefaultLanguage = [&] { calls << "refresh"; };
    // Records the text of the box at the moment of the call, which shows that the stored table
    // name is in place before this seam runs.
    form->SiteOptionsSeams.AuditTrailTableChange = [&] { calls << "table " + form->cbAuditTrailTable->currentText(); };
    form->SiteOptionsSeams.AuditTrailToDbChange = [&] { calls << "to db"; };
    showTab();
    // Fixes both the order and the number of calls: one each, the language first and the switch to
    // the database last.
    EXPECT_EQ(calls, QStringList({"refresh", "table audit_log", "to db"}));
    form->SiteOptionsSeams = {};
}

// ---------------------------------------------------------------- writing

struct WriteCase
{
    const char* what;
    // Touches the controls only. The value has to reach the project without the tab being left or
    // shown again.
    std::function<void(TMainForm&)> act;
    std::function<void(_KWDProject&)> check;
};

TEST_F(SiteOptionsPageTest, EachControlWritesItsPropertyAsItChanges)
{
    // These lists start with an item selected, so that moving to another item or to -1 is a real
    // change. A list that is already at -1 would signal nothing and write nothing.
    project().Set_ExportType("ALL");
    project().Set_PagerStyle(1);
    project().Set_MultiPageType("Tabs");
    showTab();
    auto type = &SiteOptionsPageTest::type;
    auto click = &SiteOptionsPageTest::click;
    // The cases run in order on one window, and some build on the one before: the security is
    // cleared after SSL was chosen, and the code page is emptied after 1251 was typed.
    const WriteCase cases[] = {
        {"page sizes lose their blanks", [&](TMainForm& f) { type(f.edPageSizesGlobal, "10, 20 ,ALL"); },
         [](_KWDProject& p) { EXPECT_EQ(p.Get_SelectablePageSizes(), "10,20,ALL"); }},
        {"records per row that are no number write 0", [&](TMainForm& f) { f.edRecPerRowGlobal->setEditText("x"); },
         [](_KWDProject& p) { EXPECT_EQ(p.Get_RecordsPerRow(), 0); }},
        {"records per row from the list", [&](TMainForm& f) { f.edRecPerRowGlobal->setCurrentText("12"); },
         [](_KWDProject& p) { EXPECT_EQ(p.Get_RecordsPerRow(), 12); }},
        {"no pager style writes 0", [&](TMainForm& f) { f.cbPagerStyleGlobal->setCurrentIndex(-1); },
         [](_KWDProject& p) { EXPECT_EQ(p.Get_PagerStyle(), 0); }},
        {"NextPrev writes 2", [&](TMainForm& f) { f.cbPagerStyleGlobal->setCurrentIndex(1); },
         [](_KWDProject& p) { EXPECT_EQ(p.Get_PagerStyle(), 2); }},
        {"no sort type writes -1", [&](TMainForm& f) { f.cbSortTypeGlobal->setCurrentIndex(-1); },
         [](_KWDProject& p) { EXPECT_EQ(p.Get_SortType(), -1); }},
        {"single column sorting writes 1", [&](TMainForm& f) { f.cbSortTypeGlobal->setCurrentIndex(1); },
         [](_KWDProject& p) { EXPECT_EQ(p.Get_SortType(), 1); }},
        {"current page writes PAGE", [&](TMainForm& f) { f.cbExportType->setCurrentIndex(1); },
         [](_KWDProject& p) { EXPECT_EQ(p.Get_ExportType(), "PAGE"); }},
        {"no export type writes an empty text", [&](TMainForm& f) { f.cbExportType->setCurrentIndex(-1); },
         [](_KWDProject& p) { EXPECT_EQ(p.Get_ExportType(), ""); }},
        {"the multi-page type writes its text", [&](TMainForm& f) { f.cbMultiPageType->setCurrentIndex(2); },
         [](_KWDProject& p) { EXPECT_EQ(p.Get_MultiPageType(), "Accordion"); }},
        {"records per page as typed", [&](TMainForm& f) { f.edRecPerPageGlobal->setValue(50); },
         [](_KWDProject& p) { EXPECT_EQ(p.Get_RecordsPerPage(), 50); }},
        {"ticking no cache turns the cache off", [&](TMainForm& f) { click(f.ChkBxNoCache); },
         [](_KWDProject& p) { EXPECT_FALSE(p.Get_UseCache()); }},
        {"a plain check box writes its value", [&](TMainForm& f) { click(f.chkLinkOnLeftGlobal); },
         [](_KWDProject& p) { EXPECT_TRUE(p.Get_LinksOnLeft()); }},
        {"another plain check box", [&](TMainForm& f) { click(f.chkExportCsvGlobal); },
         [](_KWDProject& p) { EXPECT_TRUE(p.Get_ExportCsv()); }},
        {"the code page as typed", [&](TMainForm& f) { type(f.CbBxCodePage, "1251"); },
         [](_KWDProject& p) { EXPECT_EQ(p.Get_CodePage(), 1251); }},
        {"an emptied code page writes 0", [&](TMainForm& f) { type(f.CbBxCodePage, "  "); },
         [&](_KWDProject& p) {
             // Two blanks were typed, but they count as nothing: the stored code page is 0 and the
             // box ends up really empty.
             EXPECT_EQ(p.Get_CodePage(), 0);
             EXPECT_EQ(form->CbBxCodePage->text(), "");
         }},
        {"allowed file types as typed", [&](TMainForm& f) { type(f.edAllowedFileType, "gif, png"); },
         [](_KWDProject& p) { EXPECT_EQ(p.Get_UploadAllowedFileTypes(), "gif, png"); }},
        {"deleting uploaded files", [&](TMainForm& f) { click(f.chkDeleteUploadedFile); },
         [](_KWDProject& p) { EXPECT_TRUE(p.Get_DeleteUploadedFiles()); }},
        {"SSL is stored in lower case", [&](TMainForm& f) { f.cbSMTPSecure->setCurrentIndex(0); },
         [](_KWDProject& p) { EXPECT_EQ(p.Get_SmtpSecureOption(), "ssl"); }},
        {"clearing the security stores none", [&](TMainForm& f) { f.cbSMTPSecure->setEditText(""); },
         [](_KWDProject& p) { EXPECT_EQ(p.Get_SmtpSecureOption(), ""); }},
        {"e-mail texts as typed",
         [&](TMainForm& f) {
             // These texts are stored exactly as typed, inner blanks included, as the password
             // shows. Only the page sizes above have their blanks removed.
             type(f.edSMTPServer, "smtp.example.org");
             type(f.edSMTPServerUsername, "mailer");
             type(f.edSMTPServerPassword, "pa ss");
             type(f.edFromEmail, "from@example.org");
             type(f.edToEmail, "to@example.org");
         },
         [](_KWDProject& p) {
             EXPECT_EQ(p.Get_SmtpServer(), "smtp.example.org");
             EXPECT_EQ(p.Get_SmtpUserName(), "mailer");
             EXPECT_EQ(p.Get_SmtpPassword(), "pa ss");
             EXPECT_EQ(p.Get_SenderEmail(), "from@example.org");
             EXPECT_EQ(p.Get_RecipientEmail(), "to@example.org");
         }},
    };
    // Holds for all the cases, so even x for the records per row is turned into 0 without a
    // message.
    NoDialogExpected silent;
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.what);
        c.act(*form);
        c.check(project());
    }
}

// Typing a code page that is no number only marks the box; leaving it
// says so once and shows the stored code page again.
TEST_F(SiteOptionsPageTest, ACodePageThatIsNoNumberIsMarkedThenRefusedOnLeaving)
{
    project().Set_CodePage(1252);
    // The window has to be visible, because typeAndLeave waits for it to become active.
    form->show();
    showTab();
    // The u is added behind 1252 rather than typed over it. Replacing the text would pass through
    // an empty box, which stores 0, and the message would then say that the code page stays 0.
    const TypedNumber typed = typeAndLeave(form->CbBxCodePage, "u", form->ChkBxNoCache, true, true);
    EXPECT_EQ(typed.mark, "Codepage is not a valid number.");
    EXPECT_EQ(typed.boxes, QStringList({"Codepage is not a valid number.\nThe codepage stays 1252."}));
    EXPECT_EQ(form->CbBxCodePage->text(), "1252");
    EXPECT_EQ(project().Get_CodePage(), 1252);
}

// ---------------------------------------------------------------- messages 40 and 41

TEST_F(SiteOptionsPageTest, TickingPdfWarnsAboutTheExtensionUntilSwitchedOff)
{
    showTab();
    ModalAnswerer answers;
    QStringList texts;
    // An answer serves one dialog, so it is set again before each click that should bring up the
    // message.
    answerShowAgain(answers, texts);
    // Five clicks follow: on with a message, off, on with a message that is then silenced, off,
    // and on in silence. Export therefore ends up on, with two texts collected.
    click(form->chkExportPdfGlobal);
    EXPECT_TRUE(project().Get_ExportPdf());
    click(form->chkExportPdfGlobal);
    EXPECT_FALSE(project().Get_ExportPdf()) << "unticking asks nothing";
    answerShowAgain(answers, texts, true);
    click(form->chkExportPdfGlobal);
    click(form->chkExportPdfGlobal);
    {
        NoDialogExpected silent;
        click(form->chkExportPdfGlobal);
    }
    EXPECT_TRUE(project().Get_ExportPdf());
    // A wrong count ends the test here, before the first text is read from a list that may be
    // empty.
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0], "Note that this feature requires PDF Export extension, click Tools->Extensions from the "
                        "main menu to enable.");
}

TEST_F(SiteOptionsPageTest, ChoosingSelectedRecordsWarnsAboutTablesWithoutKeyUntilSwitchedOff)
{
    showTab();
    CloseUpComboBox* box = form->cbExportType;
    // Opens and closes the list around the choice as a user would, because the warning depends on
    // the list closing and not only on the index.
    auto choose = [box](int index) {
        box->showPopup();
        box->setCurrentIndex(index);
        box->hidePopup();
    };
    {
        NoDialogExpected silent;
        // Item 1, the current page, works without a primary key, so choosing it must not warn.
        choose(1);
    }
    EXPECT_EQ(project().Get_ExportType(), "PAGE");
    ModalAnswerer answers;
    QStringList texts;
    answerShowAgain(answers, texts);
    choose(2);
    EXPECT_EQ(project().Get_ExportType(), "SELECTED");
    answerShowAgain(answers, texts, true);
    // Item 2 is already selected, so the index does not change, yet a second message is expected.
    // The warning must therefore come from closing the list; tied to a change of index it would
    // not appear here.
    choose(2);
    {
        NoDialogExpected silent;
        // The same choice a third time is silent only because the box was ticked in the dialog
        // before.
        choose(2);
    }
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0], "Note that 'Selected records' export type is not applicable to tables without primary key. "
                        "Export type for those tables\r\nwill be changed to 'Current page' automatically.");
}

// ---------------------------------------------------------------- upload folder and port

TEST_F(SiteOptionsPageTest, TheUploadFolderIsStoredCleanAndShownCleanOnLeaving)
{
    // Backslashes turn into slashes, doubled ones shrink to one, and quotes and blanks around the
    // path are dropped. A slash is added at the end unless one is there. An empty folder stays
    // empty, as a lone slash would mean something else.
    const struct { const char* typed; const char* stored; } cases[] = {
        {"files\\images", "files/images/"},
        {"\"files/images/\"", "files/images/"},
        {"files\\\\images\\\\", "files/images/"},
        {"uploads", "uploads/"},
        {"  uploads/  ", "uploads/"},
        {"", ""},
    };
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    showTab();
    // A field on a page that is not in front cannot take the focus, and the focus is what drives
    // this test.
    form->pcGeneralOptions->setCurrentWidget(form->tsFileUpload);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        form->edUploadPath->setFocus();
        type(form->edUploadPath, c.typed);
        EXPECT_EQ(project().Get_UploadFolder(), c.stored);
        EXPECT_EQ(form->edUploadPath->text(), c.typed) << "the field keeps what was typed";
        // Only leaving rewrites the field. The cleaned folder always ends in a slash, so showing
        // it while typing would put one behind the first letter of uploads and the rest would land
        // in the wrong place.
        form->edAllowedFileType->setFocus();
        EXPECT_EQ(form->edUploadPath->text(), c.stored);
    }
}

TEST_F(SiteOptionsPageTest, PointingAtTheUploadFolderShowsItsHintInTheStatusBar)
{
    showTab();
    // The event is built by hand and sent straight to the field, so the result does not depend on
    // where the real mouse pointer is.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(form->edUploadPath, &move);
    EXPECT_EQ(form->statusPanel(3)->text(), "This path should be relative to wwwroot, e.g. \"uploads/\"");
    EXPECT_TRUE(form->Timer1->isActive());
}

TEST_F(SiteOptionsPageTest, TheSmtpPortTakesWholeNumbersFrom1To65535AndEmptyMeans25)
{
    // Differs from every port expected below, so no case can pass because nothing was stored.
    project().Set_SmtpServerPort(2525);
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    showTab();
    form->pcGeneralOptions->setCurrentWidget(form->TabEmailSettings);
    // Typed key by key, each text that is a port is stored at once (the
    // emptied box stores the default 25); what follows only marks the box.
    const struct { const char* typed; const char* message; qint64 stored; } cases[] = {
        {"x", "Port is not a valid integer.", 25},
        {"4294967297", "Port is not a valid integer.", 42949},
        {"0", "Port must be between 1 and 65535.", 25},
        {"65536", "Port must be between 1 and 65535.", 6553},
        {"587", nullptr, 587},
        {" 465 ", nullptr, 465},
        {"", nullptr, 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The window is active again after the last case's error box.
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        form->edSMTPServerPort->setFocus();
        ASSERT_TRUE(form->edSMTPServerPort->hasFocus());
        {
            // Typing is never interrupted: a wrong text only marks the box.
            NoDialogExpected silent;
            type(form->edSMTPServerPort, c.typed);
        }
        EXPECT_EQ(form->edSMTPServerPort->text(), c.typed) << "every keystroke stays in the box";
        EXPECT_EQ(project().Get_SmtpServerPort(), c.stored);
        // The mark already carries the sentence with which the error box begins, and it is empty
        // for a good port.
        EXPECT_EQ(ProblemMark::Of(form->edSMTPServerPort), c.message ? QString(c.message) : QString());
        // Leaving the box checks it: one error box, and the stored port shows again.
        ModalAnswerer answers;
        QStringList texts;
        if (c.message)
            answers.answerBox("OK", texts);
        // The answer for the box was set just before, since this call does not return until the
        // check has finished.
        form->edFromEmail->setFocus();
        if (c.message) {
            ASSERT_EQ(texts.size(), 1);
            EXPECT_TRUE(texts[0].startsWith(c.message)) << texts[0].toStdString();
            // The end of the message must name the port that was stored during typing, for
            // instance 42949, not the 2525 from the start.
            EXPECT_TRUE(texts[0].endsWith("stays " + QString::number(c.stored) + ".")) << texts[0].toStdString();
            EXPECT_EQ(form->edSMTPServerPort->text(), QString::number(c.stored));
        } else {
            EXPECT_EQ(texts, QStringList());
        }
        EXPECT_EQ(ProblemMark::Of(form->edSMTPServerPort), QString());
        // Read again after leaving, because a refusal may put back the shown text but must not
        // change the stored port.
        EXPECT_EQ(project().Get_SmtpServerPort(), c.stored);
    }
}

TEST_F(SiteOptionsPageTest, AStoredPortOutOfRangeIsShownWithoutComplaint)
{
    project().Set_SmtpServerPort(70000);
    // In place before the tab is shown, so it covers the loading. The range applies to what the
    // user types; a stored 70000 is neither refused nor corrected.
    NoDialogExpected silent;
    showTab();
    EXPECT_EQ(form->edSMTPServerPort->text(), "70000");
    EXPECT_EQ(project().Get_SmtpServerPort(), 70000);
}

TEST_F(SiteOptionsPageTest, WithoutADatabaseTheMaxFileSizeTakesAnyTextAndWritesNothing)
{
    // The maximum file size is kept in the database object and not in the project. Without a
    // database there is nowhere to store it, so the text is not checked.
    ASSERT_EQ(ModelRoot->Get_DatabaseCount(), 0);
    showTab();
    NoDialogExpected silent;
    type(form->edMaxFileSize, "lots");
    EXPECT_EQ(form->edMaxFileSize->text(), "lots");
}

// A project on a SQLite file reached through ODBC.
class SiteOptionsWithDatabase : public SiteOptionsPageTest
{
protected:
    void SetUp() override
    {
        // Runs first, since it creates the project that the database is then connected to.
        SiteOptionsPageTest::SetUp();
        if (TestDatabases::odbcSqliteDsn().isEmpty())
            VEXLON_MISSING("the private ODBC setup is unset");
        const QString path = dir.filePath("shop.db");
        {
            // The connection has a name of its own and lives in an inner block. Both the
            // connection object and the query must be gone before removeDatabase, or Qt warns that
            // the connection is still in use.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "site-options-sqlite");
            db.setDatabaseName(path);
            ASSERT_TRUE(db.open());
            // SQLite writes its file only once there is something to store, so creating a table
            // also makes the file that the ODBC connection opens.
            QSqlQuery(db).exec("CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT)");
            db.close();
        }
        QSqlDatabase::removeDatabase("site-options-sqlite");
        ModelRoot->Connect("SHOP", "ODBC", "", "", false, "Driver=SQLite3;Database=" + path, "", "", "", "", "", "",
                           "", "", "");
        ASSERT_EQ(ModelProject->Get_ErrorText(), "");
        ASSERT_GT(ModelRoot->Get_DatabaseCount(), 0);
    }
    // The directory and the database file in it are deleted with the fixture object, which happens
    // after TearDown.
    QTemporaryDir dir;
};

// Typed key by key, each text that is a 32-bit number is stored at once; any
// other text (the emptied box too) only marks the box, and leaving it says
// so once and shows the stored size again.
TEST_F(SiteOptionsWithDatabase, TheMaxFileSizeIsAStrict32BitNumberMarkedWhileTypedAndCheckedOnLeaving)
{
    // Set in the database object before the tab is shown, and different from every size expected
    // in the cases.
    ModelProject->Get_Database()->Set_MaxUploadFileSize(4096);
    form->show();
    showTab();
    form->pcGeneralOptions->setCurrentWidget(form->tsFileUpload);
    EXPECT_EQ(form->edMaxFileSize->text(), "4096");
    const QString problem = "Max file size is not a valid integer";
    // The order counts, as each case starts from the size the one before it left. 2147483648 is
    // one above the largest 32-bit number, so its last digit is refused and 214748364 stays. From
    // 1.5 only the 1 is stored. The empty text then leaves that 1 alone, unlike an emptied port
    // box, which stores a default.
    const struct { const char* typed; bool refused; int stored; } cases[] = {
        {" 12 ", false, 12},
        {"2147483648", true, 214748364},
        {"2147483647", false, 2147483647},
        {"1.5", true, 1},
        {"", true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Leaves for another field on the same page, so that the focus really moves and the check
        // runs.
        const TypedNumber typed = typeAndLeave(form->edMaxFileSize, c.typed, form->edAllowedFileType, c.refused);
        EXPECT_EQ(typed.mark, c.refused ? problem : QString());
        EXPECT_EQ(ModelProject->Get_Database()->Get_MaxUploadFileSize(), c.stored);
        if (c.refused) {
            // The error box repeats the mark's text and adds the size that stays, so both are
            // built from the same words here.
            EXPECT_EQ(typed.boxes, QStringList({problem + "\nThe max file size stays " + QString::number(c.stored) + "."}));
            EXPECT_EQ(form->edMaxFileSize->text(), QString::number(c.stored));
        } else {
            EXPECT_EQ(typed.boxes, QStringList());
            // An accepted text is left as it was typed, with the blanks around 12; only a refused
            // one is replaced by the stored number.
            EXPECT_EQ(form->edMaxFileSize->text(), c.typed);
        }
    }
}

} // namespace
