#pragma once

#include <QColor>
#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTimer;
class QWidget;
class WebColorSwatches;

// The pop-up web colour picker: three palettes of swatches (web-safe,
// named, greys) 18 a row, a preview, the colour as "#rrggbb" in a text box
// and the name of a named colour under the mouse. A click on a swatch or
// Enter chooses, Esc cancels. The palette last shown is remembered. Where
// the display can be read, an eyedropper takes the colour under the mouse
// outside the picker, and a click there chooses it; it stops for good once
// the user goes to the text box.
class TWebColorForm : public QDialog
{
public:
    enum PaletteType { pSafe = 0, pNamed = 1, pGray = 2 };
    static constexpr int SwatchCount = 270;
    static constexpr int PerRow = 18;
    static constexpr int Pitch = 11;
    static constexpr int ClientWidth = 207;

    explicit TWebColorForm(QWidget* Parent = nullptr);

    // The 270 swatch colours of a palette (unused entries black).
    static QVector<QColor> CreateColor(PaletteType Type);
    // The name of the first named colour equal to Color; empty when none.
    static QString ColorName(const QColor& Color);
    // "#" and six lower-case hex digits.
    static QString ColorText(const QColor& Color);
    // "#" and six hex digits (either case); false for anything else.
    static bool ReadColorText(const QString& Text, QColor& Color);
    // Where a picker of Size goes for the anchor point (Left, Top) of an
    // anchor OffsetY high: pulled left to stay inside Screen, and above the
    // anchor when it would pass the screen's bottom.
    static QPoint Placement(const QRect& Screen, const QSize& Size, int Left, int Top, int OffsetY);

    void SetColor(const QColor& Color);
    QColor Color() const { return FColor; }
    QString ResultText() const;
    void SetAnchor(int Left, int Top, int OffsetY);
    void SetPalette(int Index);
    int PaletteIndex() const;

    QTabBar* cxTabControl1 = nullptr;
    QWidget* Shape1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    WebColorSwatches* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lbEyedropper = nullptr;
    QTimer* Timer1 = nullptr;   // the eyedropper, every 100 ms

    // One tick of the eyedropper (what Timer1 runs).
    void Timer1Timer();
    // Whether the eyedropper holds the mouse (the cursor is outside the picker).
    bool Eyedropping() const { return FEyedropping; }

protected:
    void showEvent(QShowEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void done(int Result) override;

private:
    void Edit1Change(const QString& Text);
    void SwatchHovered(const QColor& Color);
    void PaletteChanged(int Index);
    void ShowPreview(const QColor& Color);
    void Place();
    void SetupEyedropper();
    void StopEyedropper();
    void ReleaseEyedropper();

    QColor FColor = Qt::black;
    int FLeft = 0;
    int FTop = 0;
    int FOffsetY = 0;
    bool FEyedropping = false;
};
