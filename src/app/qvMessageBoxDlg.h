#pragma once

// The program's own message box. Every call builds a small window, shows it
// modally and frees it again; besides the usual buttons it can carry a
// "Don't show again" check box whose state callers read back from ShowAgain.
// The shared instance is the global qvMessageBoxDlg.

#include "platform/MessageDlgTypes.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPixmap>
#include <QRect>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <optional>

class QPushButton;
class QWidget;
class TqvMessageBoxForm;
class TqvMessageLabel;

// Placement inside the reference area.
enum TqvBoxPosition
{
    bpCustom,
    bpTopLeft,
    bpTopCenter,
    bpTopRight,
    bpCenterLeft,
    bpCenter,
    bpCenterRight,
    bpBottomLeft,
    bpBottomCenter,
    bpBottomRight
};

// The area the box is placed in.
enum TqvBoxRelatePos
{
    brScreen,
    brScreenWorkArea,
    brMainForm,
    brActiveWindow
};

// Placement of glyph and text inside the message label.
struct TqvGlyphTextLayout
{
    int Spacing = 2;   // pixels between glyph and text
};

class TqvMessageBoxDlg : public QObject
{
    Q_OBJECT
public:
    explicit TqvMessageBoxDlg(QObject* owner = nullptr);
    ~TqvMessageBoxDlg() override;

    // Fonts and colour of the window; an invalid colour keeps the style's.
    QFont MessageFont;
    QFont ButtonFont;
    QColor Color;
    TqvGlyphTextLayout MessageAlignment;

    QString CaptionTitle;          // caption when the call gives none
    QStringList ButtonTitles;      // replaces button captions, by creation order
    QStringList Hints;             // message label first, then the buttons
    bool ShowHints = false;

    bool CustomGlyph = false;      // show CustomGlyphImage instead of the type's icon
    QPixmap CustomGlyphImage;

    TMsgDlgButtons Buttons = mbOK; // buttons when a call gives none
    TMsgDlgType DlgType = mtCustom;

    TqvBoxPosition Position = bpCenter;
    TqvBoxRelatePos RelatePos = brScreen;
    int BoxLeft = 0;               // offset from the area's corner for bpCustom
    int BoxTop = 0;
    int BoxWidth = 0;              // non-zero: fixed width BoxWidth + 4
    int BoxHeight = 0;             // non-zero: fixed height BoxHeight + 20

    // True keeps showing the message; the check box shows the inverse.
    bool ShowAgain = true;
    bool ShowAgainBox = false;

    // The message as formatted text (HTML) in a scrolling view.
    bool HTMLViewer = false;

    std::function<void()> OnHelpClick;   // the Help button; does not close the box

    // Builds and shows the window; returns the modal result of the button
    // pressed (2 for the close box). No DlgType: the DlgType property. Empty
    // Buttons: the Buttons property. The text is formatted with Args only when
    // there are any. HelpCtx, X and Y are not used: the box is placed by
    // Position and RelatePos.
    int Execute(const QString& Caption, const QString& Message, const QVariantList& Args,
                TMsgDlgButtons AButtons, std::optional<TMsgDlgType> ADlgType, int HelpCtx, int X, int Y,
                int DefaultButton);

    // One OK button; returns 1 however the window was closed.
    int ShowMessage(const QString& MessageTxt);
    // As ShowMessage, the text formatted with Args (platform/FormatText).
    int ShowMessageFmt(const QString& Message, const QVariantList& Args);
    int MessageDlg(const QString& Msg, TMsgDlgType AType, TMsgDlgButtons AButtons, int HelpCtx);
    int MessageDlgPos(const QString& Msg, TMsgDlgType AType, TMsgDlgButtons AButtons, int HelpCtx, int X, int Y);

    // Message-box conventions: buttons in the low four bits, icon in bits 4
    // to 7, default button in bits 8 and 9; returns the result when it is 1
    // to 7, else 0.
    int MessageBox(const QString& Text, const QString& Caption, int Flags);
    int MessageBox(const QString& Text, const QString& Caption);
    int MessageBox(const QString& Text, int Flags);
    int MessageBox(const QString& Text);

    // The buttons, dialog type and default-button index a flag value means.
    static TMsgDlgButtons FlagButtons(int Flags);
    static std::optional<TMsgDlgType> FlagDlgType(int Flags);
    static int FlagDefaultButton(int Flags);

private:
    struct Build;

    QString captionFor(const QString& caption) const;
    QPixmap glyphFor(TMsgDlgType type, const QWidget& form) const;
    void addMessage(Build& build, const QString& text, TMsgDlgType type);
    void addButtonStrip(Build& build);
    void addShowAgainBox(Build& build);
    void addButtons(Build& build, int defaultButton);
    QPushButton* addButton(Build& build, int creationIndex, TMsgDlgBtn button);
    void sizeWindow(Build& build);
    void placeWindow(QWidget& form) const;
    QRect referenceArea(const QWidget& form) const;
    QString nextHint(Build& build) const;
};
