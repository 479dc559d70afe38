#pragma once

#include "generation/ExtensionList.h"

#include <QDialog>
#include <QString>
#include <QVector>

class ExtensionSettingsPage;
class Grid;
class GridRow;
class QDialogButtonBox;
class QPlainTextEdit;
class QsciScintilla;
class QSplitter;
class QTabWidget;
class QWidget;

// The extensions dialog, in one of three modes named by its Caption:
// "Extensions" lists the install folder's project extensions, switches them
// on and off for the open project (or, without a project, as the program's
// default per kind) and edits their project, table and field settings;
// "Custom View Tag" and "Custom Edit Tag" let the user pick one extension
// for the current field's tag and hand it back, with its settings, as the
// settings text. Switching takes effect at once (Cancel undoes nothing);
// only the settings text waits for OK.
class TfrmExtension : public QDialog
{
public:
    static const QString ExtensionsMode;      // "Extensions"
    static const QString CustomViewTagMode;   // "Custom View Tag"
    static const QString CustomEditTagMode;   // "Custom Edit Tag"

    explicit TfrmExtension(QWidget* Parent = nullptr);
    ~TfrmExtension() override;

    // The mode; set before Execute. Not the window caption, which is built from it.
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& Value) { FCaption = Value; }
    // Written: a custom tag's settings text, before Execute. Read: the
    // settings text of the current extension ("" when it is not switched on).
    QString Settings();
    void SetSettings(const QString& Value) { FSettings = Value; }

    // Shows the dialog modally; true when it closed with OK.
    bool Execute();
    // OK alone, answering Esc too (the Code page's command).
    void HideCancel();

    // Fills the list from the mode's folder (run when the dialog shows).
    void LoadExtensions();
    const QVector<TExtensionRow>& Rows() const { return FRows; }
    // The current extension; null when the list is empty.
    const TExtensionRow* CurrentRow() const;
    // Makes the row of that ID current; false when there is none.
    bool SelectExtension(const QString& ID);
    // The user's switch of the current row's check (what a click does).
    void SetCurrentEnabled(bool On);

    // True when the page change is allowed (Advanced only for a switched-on
    // extension whose description exists).
    bool pcExtChanging(int NewIndex);
    void pcExtChange();
    void ApplyColToAll();
    void ApplyRowToAll();

    QTabWidget* pcExt = nullptr;
    QWidget* tsGeneral = nullptr;
    QWidget* tsAdvanced = nullptr;
    QSplitter* Splitter = nullptr;
    Grid* tvExt = nullptr;
    QTabWidget* pcExt2 = nullptr;
    QPlainTextEdit* mmDesc = nullptr;
    QsciScintilla* smEditor = nullptr;
    QPlainTextEdit* mmScript = nullptr;
    QPlainTextEdit* mmStylesheet = nullptr;
    QTabWidget* pcAdvanced = nullptr;
    ExtensionSettingsPage* SettingsPage = nullptr;
    QDialogButtonBox* DialogButtons = nullptr;

    // Both close the dialog after the settings grids are written to the model.
    void done(int Result) override;
    void reject() override;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    bool IsExtensionsMode() const { return FCaption == ExtensionsMode; }
    bool IsTagMode() const;
    QString ModeFolder() const;
    void BuildControls();
    void FormShow();
    void FormClose();
    void UpdateCaption();
    void FillList();
    bool LoadedEnabled(const TExtensionRow& Row) const;
    void tvExtFocusedRecordChanged();
    void tvExtEditValueChanged(int Index, bool On);
    void SwitchOffOthers(const TExtensionRow& Kept);
    void StoreDefault(const TExtensionRow& Row, bool On);
    void MergeGlobalLists(const TExtensionRow& Row, bool On);
    void SetAdvancedVisible(bool Visible);
    int IndexOf(const GridRow* Row) const;
    GridRow* RowOfIndex(int Index) const;

    QString FCaption;
    QString FSettings;
    QVector<TExtensionRow> FRows;
    int FCurrent = -1;
    int FShownPage = 0;
    bool FCancelHidden = false;
    bool FClosed = false;
};

// The dialog while a caller shows it, else null; the main window's pop-up
// commands reach it through this.
extern TfrmExtension* frmExtension;
