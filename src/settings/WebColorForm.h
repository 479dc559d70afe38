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
class QWidget;
class WebColorSwatches;

// The pop-up web colour picker: three palettes of swatches (web-safe,
// named, greys) 18 a row, a preview, the colour as "#rrggbb" in a text box
// and the name of a named colour under the mouse. A click on a swatch or
// Enter chooses, Esc cancels. The palette last shown is remembered.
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

protected:
    void showEvent(QShowEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void done(int Result) override;

private:
    void Edit1Change(const QString& Text);
    void SwatchHovered(const QColor& Color);
    void PaletteChanged(int Index);
    void ShowPreview(const QColor& Color);
    void Place();

    QColor FColor = Qt::black;
    int FLeft = 0;
    int FTop = 0;
    int FOffsetY = 0;
};
