#pragma once

#include <QDialog>
#include <QString>
#include <QVector>

#include <functional>

class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The code repository: a non-modal window listing the snippets of the
// install folder's "code" folder that fit the kind of script chosen on the
// Code page, with their description, code and global code. "Add to Editor"
// hands the current snippet to the Code page; "Close" only hides the window.
class TfrmCodeRepository : public QDialog
{
public:
    // Repository modes: the kind of script the list is for.
    enum TMode { ServerMode = 0, ClientMode = 1, TemplateMode = 2 };
    // Adds a snippet's code at the editor's cursor and its global code to the
    // global code of the script's kind.
    using AddHandler = std::function<void(const QString& Code, const QString& GlobalCode)>;

    // One snippet as listed.
    struct TSnippet
    {
        QString Name;
        QString Version;
        QString Type;
        QString Author;
        QString Description;
        QString File;
        int ID = 0;
        QString Code;
        QString GlobalCode;
    };

    TfrmCodeRepository(QWidget* Parent, AddHandler OnAdd);

    // "Server", "Client" or "Template".
    static QString ModeName(int Mode);
    int Mode() const { return FMode; }
    // A new mode from the Code page: 0 to 2 replace the mode (others are
    // ignored), and a changed mode reloads the list.
    void SetMode(int Mode);
    // Sets the mode before the first show, which loads the list.
    void SetModeQuietly(int Mode) { FMode = Mode; }
    // Fills the list with the snippets for the current mode.
    void LoadCode();
    int LoadCount() const { return FLoadCount; }

    const QVector<TSnippet>& Snippets() const { return FSnippets; }
    // The current row's snippet; null without one.
    const TSnippet* CurrentSnippet() const;
    bool SelectSnippet(const QString& Name);

    void DialogButtonsClickOk();
    void DialogButtonsClickCancel();

    QTreeWidget* dgExt = nullptr;
    QTabWidget* pcCode = nullptr;
    QPlainTextEdit* mmDescription = nullptr;
    QPlainTextEdit* mmCode = nullptr;
    QPlainTextEdit* mmGlobalCode = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;

private:
    void BuildControls();
    void ReadSnippet(const QString& FileName);
    void FillList();
    void CurrentRowChanged();

    AddHandler FOnAdd;
    int FMode = ServerMode;
    int FLoadCount = 0;
    QVector<TSnippet> FSnippets;
};
