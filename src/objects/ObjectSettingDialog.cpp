/*
 * Builds two small settings documents as XML text and loads such a document into the settings
 * dialog. The ids in a document name the dialog's rows, so they must match the names passed to
 * TrimmedValue when the entries are read.
 */
#include "objects/ObjectSettingDialog.h"

#include "objects/frmSetting.h"
#include "platform/VerticalGrid.h"

#include <QHeaderView>

namespace {

// The settings are inserted without escaping, so they must already be well-formed XML, with
// characters such as & written as entities.
QString settingsDocument(const char* Settings)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><qv-setting><section>")
           + QString::fromLatin1(Settings) + QStringLiteral("</section></qv-setting>");
}

constexpr int DialogWidth = 600;
constexpr int DialogHeight = 250;
constexpr int CaptionColumnWidth = 250;

} // namespace

namespace ObjectSettingDialog {

QString CustomFieldDocument()
{
    return settingsDocument("<setting name=\"Field Name\" id=\"FldName\"/>"
                            "<setting name=\"Caption\" id=\"FldCaption\"/>"
                            "<setting name=\"Expression\" id=\"FldSQL\"/>");
}

QString CustomFileDocument()
{
    return settingsDocument("<setting name=\"File Name (without extension)\" id=\"FileName\"/>"
                            "<setting name=\"Caption\" id=\"Caption\"/>"
                            "<setting name=\"Use layout\" id=\"IncludeFiles\" type=\"Boolean\" value=\"1\"/>");
}

void Prepare(TfrmSetting& Dialog, const QString& Caption, const QString& HelpTopic, const QString& Document)
{
    Dialog.setWindowTitle(Caption);
    Dialog.SetHelp(HelpTopic);
    Dialog.setSizeGripEnabled(false);
    Dialog.resize(DialogWidth, DialogHeight);
    // Despite the method's name, what is passed here is the document text itself, not a path.
    Dialog.LoadFromFile(Document, false);
    Dialog.vgSetting->header()->resizeSection(0, CaptionColumnWidth);
}

// A missing row and a blank one both give an empty text, so a misspelt row name looks like an
// entry left blank.
QString TrimmedValue(const TfrmSetting& Dialog, const QString& RowName)
{
    const VerticalGridRow* row = Dialog.vgSetting->row(RowName);
    return row ? row->valueText().trimmed() : QString();
}

} // namespace ObjectSettingDialog
