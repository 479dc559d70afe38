#pragma once

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QPushButton;
class QsciScintilla;

// The find and replace dialog of the program's code editors. One instance
// serves every editor: it is shown without blocking, works on the editor it
// was last shown for and remembers the last search, so "Find next" can
// repeat it with the dialog closed.
class SciFindReplaceDialog : public QDialog
{
public:
    // What "Find next" repeats.
    enum class TSearchState { None, Search, Replace };

    explicit SciFindReplaceDialog(QWidget* Parent);

    // Shows the dialog for Editor, the editor's selected text (one line) as
    // the text to find.
    void ShowFind(QsciScintilla* Editor);
    void ShowReplace(QsciScintilla* Editor);

    // Repeats the last search, or the last replace, in Editor; false when
    // there is nothing to repeat or the text is not found.
    bool FindNext(QsciScintilla* Editor);
    // Every occurrence from the start of the text, as one undo step; the count.
    int ReplaceAll();

    TSearchState SearchState() const { return FState; }
    QsciScintilla* Editor() const { return FEditor; }

    QComboBox* edFind = nullptr;
    QComboBox* edReplace = nullptr;
    QCheckBox* chkMatchCase = nullptr;
    QCheckBox* chkWholeWord = nullptr;
    QCheckBox* chkRegExp = nullptr;
    QCheckBox* chkBackward = nullptr;
    QPushButton* btnFind = nullptr;
    QPushButton* btnReplace = nullptr;
    QPushButton* btnReplaceAll = nullptr;
    QPushButton* btnClose = nullptr;
    QLabel* lbStatus = nullptr;

private:
    void ShowFor(QsciScintilla* Editor, bool Replace);
    bool FindFrom(QsciScintilla* Editor, bool Forward);
    bool SelectionIsLastMatch(QsciScintilla* Editor) const;
    bool Find();
    bool ReplaceOne();
    void Remember(QComboBox* History);
    void Report(bool Found);

    QFormLayout* FFields = nullptr;
    QPointer<QsciScintilla> FEditor;
    TSearchState FState = TSearchState::None;
    // The range the last search selected: Replace acts only on it.
    int FMatchStart = -1;
    int FMatchEnd = -1;
};
