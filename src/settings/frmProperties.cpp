/*
 * Displays an SQL text and an error text on two read-only tabs, titled with the name of the main
 * window's current object. The constructor builds both pages and the buttons once. Each show event
 * then runs FormShow, which looks up the current object and passes it to FillFor, and that copies
 * the SQL and Error members into the editors and picks the tabs. The caller therefore has to set
 * both members before the dialog is shown.
 */
#include "settings/frmProperties.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "app/MainHelpers.h"
#include "model/KWDTable.h"
#include "platform/CodeEditorFont.h"
#include "settings/DialogParts.h"
#include "settings/SqlLexer.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <Qsci/qsciscintilla.h>

namespace {
const int ClientWidth = 592;
const int ClientHeight = 406;
const int TextPixelSize = 13;
const QString DesignCaption = "Properties";
const QString ReportType = "REPORT";

// Gives no object both when there is no main form and when it has no current table, so FillFor has
// a single case to handle.
std::optional<TfrmProperties::ShownObject> currentObject()
{
    if (!MainForm)
        return std::nullopt;
    const _KWDTablePtr table = MainForm->GetCurrentTable();
    if (!table)
        return std::nullopt;
    return TfrmProperties::ShownObject{table->Get_TableName(), table->Get_TableType()};
}

// The font comes in by value, so the caller's font stays as it is and only the returned copy gets
// the scaled size.
QFont scaledFont(QFont font)
{
    font.setPixelSize(ScaleDpi(TextPixelSize));
    return font;
}
}

TfrmProperties::TfrmProperties(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmProperties");
    setWindowTitle(DesignCaption);
    setSizeGripEnabled(true);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName("PageControl");
    buildSqlPage();
    buildErrorPage();
    buildButtons();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl, 1);
    layout->addWidget(DlgButtons);
    resize(ScaleDpi(ClientWidth), ScaleDpi(ClientHeight));
    // This has to follow the page builders, because it uses mmSQL and mmError, which are null
    // until then.
    FormCreate();
}

void TfrmProperties::buildSqlPage()
{
    mmSQL = new QsciScintilla;
    mmSQL->setObjectName("mmSQL");
    docSQL = new TSqlLexer(mmSQL);
    docSQL->setObjectName("docSQL");
    mmSQL->setLexer(docSQL);
    mmSQL->setWrapMode(QsciScintilla::WrapWord);
    // Margin 1 is the symbol margin, which QScintilla shows by default; width 0 hides it.
    mmSQL->setMarginWidth(1, 0);
    mmSQL->setReadOnly(true);
    tsSQL = PanelAround(mmSQL, "tsSQL");
    PageControl->addTab(tsSQL, "SQL");
}

void TfrmProperties::buildErrorPage()
{
    mmError = new QPlainTextEdit;
    mmError->setObjectName("mmError");
    mmError->setReadOnly(true);
    mmError->setFrameShape(QFrame::NoFrame);
    plError = PanelAround(mmError, "plError");
    tsError = PanelAround(plError, "tsError");
    PageControl->addTab(tsError, "Error");
}

void TfrmProperties::buildButtons()
{
    DlgButtons = CreateDlgButtons(this);
    // The OK button is only hidden, not removed, and the Cancel button under its new text is what
    // closes the dialog.
    DlgButtons->button(QDialogButtonBox::Ok)->hide();
    DlgButtons->button(QDialogButtonBox::Cancel)->setText("Close");
}

void TfrmProperties::FormCreate()
{
    CodeEditorFont::Apply(mmSQL);
    mmError->setFont(scaledFont(mmError->font()));
}

bool TfrmProperties::Execute()
{
    CentreOnMainForm(this);
    return exec() == QDialog::Accepted;
}

void TfrmProperties::showEvent(QShowEvent* event)
{
    // The texts and tabs are set before the base class handles the event. A change to SQL or Error
    // while the dialog is open has no effect until the next show event or a direct FillFor.
    FormShow();
    QDialog::showEvent(event);
}

void TfrmProperties::FormShow()
{
    FillFor(currentObject());
}

void TfrmProperties::FillFor(const std::optional<ShownObject>& object)
{
    // Without a current object there is no name to show, so the caption
    // stays the plain design caption rather than ending in a bare " - ".
    setWindowTitle(object ? DesignCaption + " - " + object->Name : DesignCaption);
    mmSQL->setText(SQL);
    mmError->setPlainText(Error);
    // The type must equal "REPORT" exactly, in upper case. Without an object this is false, so the
    // button stays visible.
    const bool isReport = object && object->Type == ReportType;
    DlgButtons->button(QDialogButtonBox::Cancel)->setVisible(!isReport);
    showPages();
}

// Shows a tab only when its text is not empty, and prefers SQL when both have text. With SQL empty
// and Error "x", just the Error tab is visible and current. With both empty, both tabs are hidden
// and no page is selected here.
void TfrmProperties::showPages()
{
    const bool hasSql = !SQL.isEmpty();
    const bool hasError = !Error.isEmpty();
    PageControl->setTabVisible(PageControl->indexOf(tsSQL), hasSql);
    PageControl->setTabVisible(PageControl->indexOf(tsError), hasError);
    if (hasSql)
        PageControl->setCurrentWidget(tsSQL);
    else if (hasError)
        PageControl->setCurrentWidget(tsError);
}
