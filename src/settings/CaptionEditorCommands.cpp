/*
 * Connects the Tools menu command, the grid, panel and page handlers and the menu editor to one
 * function that opens the property editor on a kind number. That function first checks for a
 * project and its multi-language setting, and with the setting off leads the user to the check box
 * instead. The setup has to run before the handlers are used, since it fills them.
 */
#include "settings/CaptionEditorCommands.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "model/KWDProject.h"
#include "platform/Dialogs.h"
#include "settings/frmCaptions.h"
#include "workspace/FeatureCommand.h"
#include "xmlbinding/EXMLFileError.h"

#include <QAction>
#include <QCheckBox>
#include <QTabWidget>

#include <memory>

void CaptionEditorCommands::setupCaptionEditorCommands()
{
    TMainForm* window = form();
    QAction* command = FindOrMakeFeatureCommand(window, window->ToolsMenu, QStringLiteral("dxBarBtnCaptionEditor"),
                                                QStringLiteral("Multi-Language P&roperty Editor"), false);
    // The menu command names no kind, so it starts on 1, the table captions.
    QObject::connect(command, &QAction::triggered, window, [this] { ShowPropertyEditor(1); });
    const auto show = [this](int kind) { ShowPropertyEditor(kind); };
    window->TableEditorHandlers.ShowPropertyEditor = show;
    window->FieldGridHandlers.ShowPropertyEditor = show;
    window->FieldPanelHandlers.ShowPropertyEditor = show;
    window->MultiPageHandlers.ShowPropertyEditor = show;
    window->HtmlPageHandlers.ShowPropertyEditor = show;
    // Takes no kind from the caller: 9 is the menu text.
    window->ShowMenuTextEditor = [this] { ShowPropertyEditor(9); };
}

void CaptionEditorCommands::ShowPropertyEditor(int AId)
{
    if (!ModelProject)
        return;
    if (!ModelProject->Get_MultiLanguage()) {
        Dialogs::MessageDlg(QStringLiteral("Multi-Language is not enabled. It must be enabled if you want to use "
                                           "Multi-Language Property Editor to set the properties."),
                            mtError, TMsgDlgButtons(mbOK));
        showMultiLanguageOption();
        return;
    }
    std::unique_ptr<TfrmCaptions> editor;
    try {
        // Building the form can throw EXMLFileError; the user then gets its message and no editor
        // opens.
        editor = std::make_unique<TfrmCaptions>(form());
    } catch (const EXMLFileError& error) {
        Dialogs::MessageDlg(error.Message(), mtError, TMsgDlgButtons(mbOK));
        return;
    }
    editor->SelectKind(AId);
    editor->Execute();
}

void CaptionEditorCommands::showMultiLanguageOption()
{
    TMainForm* window = form();
    window->pcMain->setCurrentWidget(window->tsSettings);
    window->PageControl2->setCurrentWidget(window->TabASP);
    window->pcOptions->setCurrentWidget(window->TabASPGeneralOptions);
    // Asked after the pages are switched: a widget on a page that is not current does not count as
    // visible.
    if (window->chkMultiLang->isEnabled() && window->chkMultiLang->isVisible())
        window->chkMultiLang->setFocus();
}
