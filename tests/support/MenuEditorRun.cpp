/*
 * Hooks the form's editor-ready callback, triggers the menu command and clears the hook again.
 */
#include "support/MenuEditorRun.h"

#include "app/MainForm.h"
#include "objects/frmDbTree.h"

#include <QAction>
#include <QPushButton>
#include <QTimer>

bool RunMenuEditor(TMainForm& Form, const std::function<bool(TfrmDbTree&)>& Act)
{
    bool opened = false;
    Form.OnEditorReady = [&](TfrmDbTree* editor) {
        // The callback captures locals by reference, so it has to run before trigger() returns.
        QTimer::singleShot(0, editor, [&, editor] {
            opened = true;
            (Act(*editor) ? editor->btnOK : editor->btnCancel)->click();
        });
    };
    Form.barButton("dxBarBtnMenuEditor")->trigger();
    Form.OnEditorReady = nullptr;
    return opened;
}
