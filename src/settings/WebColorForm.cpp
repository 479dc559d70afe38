/*
 * Shows a pop-up in which a colour is picked from swatches, typed as text or taken from the
 * screen, and remembers the palette last shown. The routes meet in Edit1: SetColor writes the
 * colour there, the text change runs Edit1Change, which updates FColor, preview and label, and
 * done and ResultText read the box again. Timer1 drives the eyedropper, with FEyedropping telling
 * whether the form has grabbed the mouse. Changing the tab refills Panel1, which changes the
 * form's height and so its place. SetAnchor belongs before showing, because showEvent positions
 * the form from it.
 */
#include "settings/WebColorForm.h"

#include "platform/ScreenPixel.h"
#include "platform/SettingsStore.h"
#include "settings/WebColorSwatches.h"

#include <QCursor>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include <array>

namespace {

const QString PaletteValue = QStringLiteral("Palette");

// The named colours in their order; each is the CSS colour of its name but
// NavyBlue, which CSS does not know.
const std::array<const char*, 140> NamedColours = {
    "White", "Black", "Silver", "Gray", "Maroon", "Red", "Green", "Lime", "Navy", "Blue", "Purple", "Magenta", "Olive",
    "Yellow", "Teal", "AliceBlue", "AntiqueWhite", "Aqua", "Aquamarine", "Azure", "Beige", "Bisque", "BlanchedAlmond",
    "BlueViolet", "Brown", "BurlyWood", "Cadetblue", "Chartreuse", "Chocolate", "Coral", "CornflowerBlue", "Cornsilk",
    "Crimson", "DarkBlue", "DarkCyan", "DarkGoldenrod", "DarkGray", "DarkGreen", "Darkkhaki", "DarkMagenta",
    "DarkOliveGreen", "DarkOrange", "DarkOrchid", "DarkRed", "DarkSalmon", "DarkSeaGreen", "DarkSlateBlue",
    "DarkSlateGray", "DarkTurquoise", "DarkViolet", "DeepPink", "DeepSkyBlue", "DimGray", "Dodgerblue", "FireBrick",
    "FloralWhite", "ForestGreen", "Fuchsia", "Gainsboro", "GhostWhite", "Gold", "Goldenrod", "GreenYellow", "Honeydew",
    "HotPink", "IndianRed", "Indigo", "Ivory", "Khaki", "Lavender", "LavenderBlush", "LawnGreen", "LemonChiffon",
    "LightBlue", "LightCoral", "LightCyan", "LightGoldenrodYellow", "LightGreen", "LightGrey", "LightPink", "LightSalmon",
    "LightSeaGreen", "LightSkyBlue", "LightSlateGray", "LightSteelBlue", "LightYellow", "LimeGreen", "Linen",
    "MediumAquamarine", "MediumBlue", "MediumOrchid", "MediumPurple", "MediumSeaGreen", "MediumSlateBlue",
    "MediumSpringGreen", "MediumTurquoise", "MediumVioletRed", "MidnightBlue", "MintCream", "MistyRose", "Moccasin",
    "NavajoWhite", "NavyBlue", "OldLace", "OliveDrab", "Orange", "OrangeRed", "Orchid", "PaleGoldenrod", "PaleGreen",
    "PaleTurquoise", "PaleVioletRed", "PapayaWhip", "PeachPuff", "Peru", "Pink", "Plum", "PowderBlue", "RosyBrown",
    "RoyalBlue", "SaddleBrown", "Salmon", "SandyBrown", "SeaGreen", "SeaShell", "Sienna", "SkyBlue", "SlateBlue",
    "SlateGray", "Snow", "SpringGreen", "SteelBlue", "Tan", "Thistle", "Tomato", "Turquoise", "Violet", "Wheat",
    "WhiteSmoke", "YellowGreen"};

QColor NamedColour(const char* Name)
{
    // Qt looks names up in the SVG colour list, which has no such entry, so without this branch
    // the swatch would get an invalid colour.
    if (qstrcmp(Name, "NavyBlue") == 0)
        return QColor(0x9f, 0xaf, 0xdf);
    return QColor::fromString(QString::fromLatin1(Name).toLower());
}

int RowsOf(int Palette)
{
    // Rows are the entries divided by 18, rounded up: 140 named colours need 8, 256 greys need 15
    // and the 216 web-safe ones exactly 12.
    return Palette == TWebColorForm::pNamed ? 8 : Palette == TWebColorForm::pGray ? 15 : 12;
}

} // namespace

QVector<QColor> TWebColorForm::CreateColor(PaletteType Type)
{
    // Starting with all entries black covers the cells a palette leaves over: 8 rows hold 144
    // swatches for 140 names, and 15 rows hold 270 for 256 greys.
    QVector<QColor> colours(SwatchCount, QColor(Qt::black));
    switch (Type) {
    case pSafe:
        // Green picks a block of two rows, red a group of six in it and blue the place in the
        // group. For g=1, r=2, b=3 the index is 36+12+3 = 51, which is row 2, column 15, with the
        // colour (102, 51, 153).
        for (int g = 0; g < 6; ++g)
            for (int r = 0; r < 6; ++r)
                for (int b = 0; b < 6; ++b)
                    colours[36 * g + 6 * r + b] = QColor(r * 51, g * 51, b * 51);
        break;
    case pNamed:
        for (int i = 0; i < int(NamedColours.size()); ++i)
            colours[i] = NamedColour(NamedColours[i]);
        break;
    case pGray:
        for (int i = 0; i < 256; ++i)
            colours[i] = QColor(i, i, i);
        break;
    }
    return colours;
}

QString TWebColorForm::ColorName(const QColor& Color)
{
    // The order of the list decides between equal colours: #ff00ff gives "Magenta", since it
    // stands before "Fuchsia". Comparing rgb() leaves transparency out.
    for (const char* name : NamedColours)
        if (NamedColour(name).rgb() == Color.rgb())
            return QString::fromLatin1(name);
    return QString();
}

QString TWebColorForm::ColorText(const QColor& Color)
{
    // Each channel is padded to two digits, so (0, 51, 255) becomes "#0033ff" and not "#033ff".
    return QStringLiteral("#%1%2%3")
        .arg(Color.red(), 2, 16, QLatin1Char('0'))
        .arg(Color.green(), 2, 16, QLatin1Char('0'))
        .arg(Color.blue(), 2, 16, QLatin1Char('0'));
}

bool TWebColorForm::ReadColorText(const QString& Text, QColor& Color)
{
    // The pattern is needed because QColor::fromString also takes colour names and short forms
    // such as "#fff". On a mismatch Color keeps the value the caller gave it.
    static const QRegularExpression HexColour(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    if (!HexColour.match(Text).hasMatch())
        return false;
    Color = QColor::fromString(Text);
    return Color.isValid();
}

QPoint TWebColorForm::Placement(const QRect& Screen, const QSize& Size, int Left, int Top, int OffsetY)
{
    // With a screen 1920 wide, Left 1800 and a width of 207, the right edge would be 2007, so left
    // becomes 1713. The edge is computed as left plus width because QRect::right() is one pixel
    // less.
    int left = Left;
    if (left + Size.width() > Screen.left() + Screen.width())
        left = Screen.left() + Screen.width() - Size.width();
    left = qMax(left, Screen.left());
    int top = Top;
    // For example Top 900, height 200 and OffsetY 21 on a screen 1080 high: 1100 is too low, so
    // top becomes 900 - 221 = 679. The last qMax keeps the upper edge visible when there is too
    // little room above as well.
    if (top + Size.height() > Screen.top() + Screen.height())
        top = Top - (Size.height() + OffsetY);
    return QPoint(left, qMax(top, Screen.top()));
}

TWebColorForm::TWebColorForm(QWidget* Parent) : QDialog(Parent, Qt::Popup | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("WebColorForm"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->setSpacing(4);
    auto* top = new QHBoxLayout;
    Shape1 = new QWidget(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFixedSize(50, 21);
    Shape1->setAutoFillBackground(true);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setFixedWidth(89);
    Edit1->setMaxLength(7);
    top->addWidget(Shape1);
    top->addWidget(Edit1);
    top->addStretch();
    layout->addLayout(top);
    Panel1 = new WebColorSwatches(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    layout->addWidget(Panel1);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(Label1);
    lbEyedropper = new QLabel(this);
    lbEyedropper->setObjectName(QStringLiteral("lbEyedropper"));
    layout->addWidget(lbEyedropper);
    cxTabControl1 = new QTabBar(this);
    cxTabControl1->setObjectName(QStringLiteral("cxTabControl1"));
    cxTabControl1->setShape(QTabBar::TriangularSouth);
    for (const char* tab : {"Browser", "Named", "Grayscale"})
        cxTabControl1->addTab(QString::fromLatin1(tab));
    layout->addWidget(cxTabControl1);

    Panel1->OnHover = [this](const QColor& colour) { SwatchHovered(colour); };
    // The colour must be in the box before accept, because done checks the box's text.
    Panel1->OnChoose = [this](const QColor& colour) {
        SetColor(colour);
        accept();
    };
    QObject::connect(Edit1, &QLineEdit::textChanged, this, [this](const QString& text) { Edit1Change(text); });
    QObject::connect(cxTabControl1, &QTabBar::currentChanged, this, [this](int index) { PaletteChanged(index); });
    // The tab bar selected its first tab while the tabs were added, before currentChanged was
    // connected, so the first palette has to be filled by hand.
    PaletteChanged(0);
    SetColor(Qt::black);
    SetupEyedropper();
}

// Screen pixels can be read only where the window system lets a program
// grab the screen; elsewhere the eyedropper stays off and says so.
void TWebColorForm::SetupEyedropper()
{
    // The timer is created even where the screen cannot be read, because StopEyedropper uses it
    // without a test.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    QObject::connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Edit1->installEventFilter(this);
    // textEdited comes from the user's typing only, not from setText, so the colours the
    // eyedropper itself writes into the box do not stop it.
    QObject::connect(Edit1, &QLineEdit::textEdited, this, [this] { StopEyedropper(); });
    if (ScreenPixel::Available()) {
        lbEyedropper->setText(QStringLiteral("Eyedropper: point outside, click to pick"));
        lbEyedropper->setToolTip(
            QStringLiteral("Move the mouse outside the picker to take the colour under it; click to choose it."));
        Timer1->start();
    } else {
        lbEyedropper->setText(QStringLiteral("Eyedropper off"));
        lbEyedropper->setEnabled(false);
        lbEyedropper->setToolTip(QStringLiteral("Picking colours from the screen is not available on this display."));
    }
}

void TWebColorForm::Timer1Timer()
{
    const QPoint cursor = QCursor::pos();
    // Over the picker the grab has to go, or the swatches, the tabs and the text box would not get
    // their mouse events.
    if (frameGeometry().contains(cursor)) {
        ReleaseEyedropper();
        return;
    }
    // An unreadable pixel leaves the colour as it is, and an unchanged colour is not written again
    // on every tick.
    if (const std::optional<QColor> colour = ScreenPixel::At(cursor))
        if (colour->rgb() != FColor.rgb() || Edit1->text() != ColorText(*colour))
            SetColor(*colour);
    // The grab is taken once on leaving the picker; from then on clicks anywhere outside reach
    // this form's mouse handlers.
    if (!FEyedropping) {
        FEyedropping = true;
        grabMouse(QCursor(Qt::CrossCursor));
    }
}

void TWebColorForm::ReleaseEyedropper()
{
    // Only a grab made by Timer1Timer is given back, so this can be called on each way out,
    // whether the eyedropper ran or not.
    if (!FEyedropping)
        return;
    FEyedropping = false;
    releaseMouse();
}

// Going to the text box ends the eyedropper for the rest of this showing.
void TWebColorForm::StopEyedropper()
{
    // Releasing alone would not last: the next tick with the cursor outside would grab the mouse
    // again.
    Timer1->stop();
    ReleaseEyedropper();
}

bool TWebColorForm::eventFilter(QObject* Watched, QEvent* Event)
{
    // The box has the focus from the start: a click into it, or Tab to it, is the user's.
    if (Watched == Edit1 && Event->type() == QEvent::MouseButtonPress)
        StopEyedropper();
    if (Watched == Edit1 && Event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(Event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
            StopEyedropper();
    }
    // The filter only watches; the event still goes on to the text box.
    return QDialog::eventFilter(Watched, Event);
}

// A press outside a pop-up would close it: while the eyedropper holds the
// mouse, the click belongs to it.
void TWebColorForm::mousePressEvent(QMouseEvent* Event)
{
    if (FEyedropping) {
        Event->accept();
        return;
    }
    QDialog::mousePressEvent(Event);
}

void TWebColorForm::mouseReleaseEvent(QMouseEvent* Event)
{
    if (!FEyedropping) {
        QDialog::mouseReleaseEvent(Event);
        return;
    }
    Event->accept();
    // The pixel is read again at the point of the click, because the last tick may be 100 ms old.
    // If it cannot be read, the colour already in the box is the one chosen.
    if (const std::optional<QColor> colour = ScreenPixel::At(Event->globalPosition().toPoint()))
        SetColor(*colour);
    StopEyedropper();
    accept();
}

void TWebColorForm::SetColor(const QColor& Color)
{
    // An invalid colour becomes black, so the box gets a readable text. The preview is set here as
    // well because setText sends no change signal when the text stays the same.
    FColor = Color.isValid() ? Color : QColor(Qt::black);
    Edit1->setText(ColorText(FColor));
    ShowPreview(FColor);
}

QString TWebColorForm::ResultText() const
{
    // A typed text may hold upper-case digits, while ColorText writes lower case; callers get one
    // form.
    return Edit1->text().toLower();
}

void TWebColorForm::SetAnchor(int Left, int Top, int OffsetY)
{
    FLeft = Left;
    FTop = Top;
    FOffsetY = OffsetY;
}

void TWebColorForm::SetPalette(int Index)
{
    // The bounds matter for the stored setting, which could hold any number. Selecting the tab
    // already shown sends no signal and refills nothing.
    cxTabControl1->setCurrentIndex(qBound(0, Index, 2));
}

int TWebColorForm::PaletteIndex() const
{
    return cxTabControl1->currentIndex();
}

void TWebColorForm::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // Removes the name or message that an earlier SetColor left in the label.
    Label1->clear();
    SetPalette(SettingsStore().readInteger(QString(), PaletteValue, 0));
    // A plain setFocus carries neither of the two Tab reasons eventFilter looks for, so it leaves
    // the eyedropper running.
    Edit1->setFocus();
    // Placing comes last because the palette chosen above decides the form's height.
    Place();
}

void TWebColorForm::keyPressEvent(QKeyEvent* Event)
{
    if (Event->key() == Qt::Key_Escape)
        reject();
    else if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter)
        accept();
    else
        QDialog::keyPressEvent(Event);
}

// accept and reject both pass through here. A refused OK returns before anything is stopped or
// stored, so the form stays open with the message in Label1. The palette is remembered after a
// cancel too.
void TWebColorForm::done(int Result)
{
    QColor colour;
    // OK needs a colour in the box: a typed text that is none would reach a stylesheet.
    if (Result == QDialog::Accepted && !ReadColorText(Edit1->text(), colour))
        return;
    StopEyedropper();
    SettingsStore().writeInteger(QString(), PaletteValue, PaletteIndex());
    QDialog::done(Result);
}

void TWebColorForm::Edit1Change(const QString& Text)
{
    QColor colour;
    // An unreadable text leaves FColor and the preview at the last good colour; only the label
    // turns into a red message, and the next good text takes the red away.
    if (ReadColorText(Text, colour)) {
        FColor = colour;
        ShowPreview(colour);
        Label1->setStyleSheet(QString());
        Label1->setText(ColorName(colour));
    } else {
        Label1->setStyleSheet(QStringLiteral("color: red"));
        Label1->setText(QStringLiteral("\"%1\" is not a valid color.").arg(Text));
    }
}

void TWebColorForm::SwatchHovered(const QColor& Color)
{
    // The text is compared too: after a bad text FColor is still the old colour, and hovering over
    // that same swatch must put its text back.
    if (Color.rgb() == FColor.rgb() && Edit1->text() == ColorText(Color))
        return;
    SetColor(Color);
    Label1->setText(ColorName(Color));
}

void TWebColorForm::PaletteChanged(int Index)
{
    // The tab bar reports -1 when it has no current tab, which the bounds turn into the first
    // palette.
    const PaletteType type = PaletteType(qBound(0, Index, 2));
    Panel1->SetColors(CreateColor(type), RowsOf(type));
    // The panel's fixed height follows its rows (133 pixels for 12, 89 for 8), so the form must
    // shrink or grow with it. The width stays put: 18 * 11 + 1 = 199 plus two margins of 4 is 207.
    adjustSize();
    setFixedWidth(ClientWidth);
    if (isVisible())
        Place();
}

void TWebColorForm::ShowPreview(const QColor& Color)
{
    QPalette palette = Shape1->palette();
    palette.setColor(QPalette::Window, Color);
    Shape1->setPalette(palette);
}

void TWebColorForm::Place()
{
    // screenAt gives null when the anchor lies on no screen, for instance in a gap between two
    // monitors; the primary screen then serves.
    const QScreen* screen = QGuiApplication::screenAt(QPoint(FLeft, FTop));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        move(Placement(screen->availableGeometry(), size(), FLeft, FTop, FOffsetY));
}
