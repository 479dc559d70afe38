/*
 * Assembles one message window per call, runs it modally and hands back the result of the button
 * that ended it. The message calls lead to Execute(), which passes one Build record through the
 * steps: message, button strip, check box, sizing, buttons, placement. The first three add up the
 * content size, sizeWindow() turns it into window and panel geometry, and the buttons are then
 * centred on the width found. Settings are read from the object's public fields during each call;
 * only ShowAgain is written back.
 */
#include "app/qvMessageBoxDlg.h"

#include "app/qvMessageBoxForm.h"
#include "app/qvMessageLabel.h"
#include "platform/Dialogs.h"
#include "platform/FormatText.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTextBrowser>

namespace {
const int BorderWidth = 10;          // the client panel's border
const int StripHeight = 40;          // the button strip without the check box
const int ButtonWidth = 75;
const int ButtonHeight = 25;
const int ButtonPitch = 80;          // button width and the gap after it
const int ButtonTop = 10;
// Room the window frame takes beside the client area; the caption bar is the
// window manager's and not part of the sizes below.
const int FrameAllowance = 16;
const int TitleAllowance = 40;       // the caption bar
// An estimate used to limit the message height, because the message is measured before the check
// box exists; the real box height is added later.
const int CheckBoxAllowance = 30;    // the "Don't show again" box
const int HtmlViewWidth = 450;
const int HtmlViewHeight = 150;

struct ButtonKind
{
    TMsgDlgBtn button;
    const char* caption;
    int result;
};

// Creation order of the buttons, their default captions and results. The
// set's other members (No to all, Yes to all, Close) are never shown.
const ButtonKind ButtonKinds[] = {
    {mbYes, "&Yes", mrYes},         {mbNo, "&No", mrNo},          {mbOK, "OK", mrOk},
    {mbCancel, "Cancel", mrCancel}, {mbAbort, "Abort", mrAbort},  {mbRetry, "&Retry", mrRetry},
    {mbIgnore, "&Ignore", mrIgnore}, {mbAll, "&All", mrAll},      {mbHelp, "&Help", mrNone},
};

// Counts by the table, not by the bits set, so a member without an entry there reserves no room in
// the button row.
int shownButtonCount(TMsgDlgButtons buttons)
{
    int count = 0;
    for (const ButtonKind& kind : ButtonKinds)
        count += buttons.testFlag(kind.button) ? 1 : 0;
    return count;
}

// Falls back to the primary screen when the centre of the area lies on no screen, for example with
// a window dragged mostly off the desktop.
QScreen* screenAt(const QRect& area)
{
    QScreen* screen = QGuiApplication::screenAt(area.center());
    return screen ? screen : QGuiApplication::primaryScreen();
}
}

// Working state of a single Execute() call. The pointers refer to widgets owned by the form on
// that call's stack, so nothing may keep them afterwards.
struct TqvMessageBoxDlg::Build
{
    TqvMessageBoxForm* form = nullptr;
    QWidget* panel = nullptr;       // background panel inside the border
    QWidget* message = nullptr;     // label, or the formatted-text view
    QWidget* strip = nullptr;       // button strip; none without buttons
    TMsgDlgButtons buttons;
    int buttonCount = 0;
    // Content width and height leave out the border; the height includes the strip and the check
    // box once those steps have run.
    int contentWidth = 0;
    int contentHeight = 0;
    int stripHeight = 0;
    int hintIndex = 0;
};

TqvMessageBoxDlg::TqvMessageBoxDlg(QObject* owner)
    : QObject(owner), MessageFont(QApplication::font()), ButtonFont(QApplication::font())
{
}

TqvMessageBoxDlg::~TqvMessageBoxDlg() = default;

int TqvMessageBoxDlg::Execute(const QString& Caption, const QString& Message, const QVariantList& Args,
                              TMsgDlgButtons AButtons, std::optional<TMsgDlgType> ADlgType, int /*HelpCtx*/,
                              int /*X*/, int /*Y*/, int DefaultButton)
{
    // Lives on the stack, so the window and its child widgets are destroyed on return, after
    // exec() has delivered the result.
    TqvMessageBoxForm form;
    form.setWindowTitle(captionFor(Caption));
    if (Color.isValid()) {
        QPalette palette = form.palette();
        palette.setColor(QPalette::Window, Color);
        form.setPalette(palette);
    }
    // Start as large as the screen so that measured content is never clipped.
    form.resize(QGuiApplication::primaryScreen()->geometry().size());

    Build build;
    build.form = &form;
    // An empty set falls back to the Buttons property. If that is empty too, no strip is made and
    // the close box is the way out.
    build.buttons = AButtons ? AButtons : Buttons;
    build.panel = new QWidget(&form);
    build.panel->setObjectName(QStringLiteral("BackPanel"));

    // HTML is shown as given, and Args are ignored for it.
    const QString text = (Args.isEmpty() || HTMLViewer) ? Message : FormatText(Message, Args);
    // Must come first: it assigns the content size outright, while the strip and check box steps
    // add to it. The strip in turn has to exist before the check box, which becomes its child.
    addMessage(build, text, ADlgType.value_or(DlgType));
    if (build.buttons)
        addButtonStrip(build);
    build.buttonCount = shownButtonCount(build.buttons);
    if (ShowAgainBox)
        addShowAgainBox(build);
    // Widens a short message to hold the row of buttons: three buttons need 3 * 80 + 10 = 250
    // pixels.
    build.contentWidth = qMax(build.contentWidth, ButtonPitch * build.buttonCount + 10);
    sizeWindow(build);
    // Runs after the width is final, since each button's position is worked out from contentWidth.
    addButtons(build, DefaultButton);
    placeWindow(form);
    return form.exec();
}

// The first non-empty text wins: the call's caption, then CaptionTitle, then the application
// title.
QString TqvMessageBoxDlg::captionFor(const QString& caption) const
{
    if (!caption.isEmpty())
        return caption;
    if (!CaptionTitle.isEmpty())
        return CaptionTitle;
    return Dialogs::ApplicationTitle();
}

// CustomGlyph takes precedence even if its image is null, which then shows no glyph. Types outside
// the four cases, such as mtCustom, have no icon either.
QPixmap TqvMessageBoxDlg::glyphFor(TMsgDlgType type, const QWidget& form) const
{
    if (CustomGlyph)
        return CustomGlyphImage;
    QStyle::StandardPixmap icon;
    switch (type) {
    case mtWarning: icon = QStyle::SP_MessageBoxWarning; break;
    case mtError: icon = QStyle::SP_MessageBoxCritical; break;
    case mtInformation: icon = QStyle::SP_MessageBoxInformation; break;
    case mtConfirmation: icon = QStyle::SP_MessageBoxQuestion; break;
    default: return {};
    }
    const int size = form.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &form);
    // Passing the pixel ratio yields a pixmap with enough device pixels to look sharp on a scaled
    // display.
    return form.style()->standardIcon(icon, nullptr, &form).pixmap(QSize(size, size), form.devicePixelRatioF());
}

void TqvMessageBoxDlg::addMessage(Build& build, const QString& text, TMsgDlgType type)
{
    if (HTMLViewer) {
        auto* view = new QTextBrowser(build.panel);
        view->setObjectName(QStringLiteral("MessageView"));
        view->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        view->setLineWrapMode(QTextEdit::WidgetWidth);
        view->setHtml(text);
        // The view has a fixed size whatever the text, because the browser scrolls by itself; with
        // the margins below the content becomes 456 by 159.
        view->setGeometry(0, 0, HtmlViewWidth, HtmlViewHeight);
        build.message = view;
        build.contentWidth = HtmlViewWidth + 6;
        build.contentHeight = HtmlViewHeight + 9;
        return;
    }
    auto* label = new TqvMessageLabel(build.panel);
    label->setObjectName(QStringLiteral("MessageLabel"));
    label->setFont(MessageFont);
    label->setSpacing(MessageAlignment.Spacing);
    label->setGlyph(glyphFor(type, *build.form));
    label->setText(text);
    // Both branches use up the first hint, so the label's entry does not slide on to the first
    // button.
    if (ShowHints)
        label->setToolTip(nextHint(build));
    else
        nextHint(build);
    // A long line wraps at the width the screen leaves for it.
    const QRect available = screenAt(referenceArea(*build.form))->availableGeometry();
    // The fixed margins come off the screen width: 1920 pixels leave 1920 - 16 - 20 - 10 = 1874
    // for glyph and text together. textLeft() depends on glyph and spacing, so both must be set
    // before this point.
    const int maxTextWidth = available.width() - FrameAllowance - 2 * BorderWidth - 10 - label->textLeft();
    QSize size = label->measure(maxTextWidth);
    // With 1080 pixels available the message may be 1080 - 40 - 16 - 20 - 10 - 40 = 954 high, or
    // 924 when the check box needs its share.
    const int maxHeight = available.height() - TitleAllowance - FrameAllowance - 2 * BorderWidth - 10 -
                          StripHeight - (ShowAgainBox ? CheckBoxAllowance : 0);
    label->resize(size);
    build.message = label;
    if (size.height() > maxHeight) {
        // Too many lines for the screen: they scroll, so the buttons stay in reach.
        const int scrollBar = build.form->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        // Wraps again, narrower by the scroll bar, so the bar does not cover the ends of the
        // lines. The label keeps its full height inside the scroll area, which is cut to
        // maxHeight.
        size = label->measure(maxTextWidth - scrollBar);
        label->resize(size);
        auto* scroll = new QScrollArea(build.panel);
        scroll->setObjectName(QStringLiteral("MessageScroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        // The scroll area becomes the label's parent here, and build.message changes to the scroll
        // area so that sizeWindow() resizes the viewport and not the text.
        scroll->setWidget(label);
        size = QSize(size.width() + scrollBar, maxHeight);
        scroll->resize(size);
        build.message = scroll;
    }
    build.contentWidth = size.width() + 10;
    build.contentHeight = size.height() + 10;
}

void TqvMessageBoxDlg::addButtonStrip(Build& build)
{
    build.strip = new QWidget(build.panel);
    build.strip->setObjectName(QStringLiteral("ButtonStrip"));
    build.stripHeight = StripHeight;
    build.contentHeight += StripHeight;
}

void TqvMessageBoxDlg::addShowAgainBox(Build& build)
{
    auto* box = new QCheckBox(QStringLiteral("Don't show again"), build.strip ? build.strip : build.panel);
    box->setObjectName(QStringLiteral("ShowAgainBox"));
    box->setFont(MessageFont);
    box->setChecked(!ShowAgain);
    box->resize(box->sizeHint());
    // Below the button row, which ends at 10 + 25 = 35 pixels.
    box->move(0, StripHeight);
    // Each toggle updates ShowAgain at once, so the value holds however the window is closed
    // afterwards.
    connect(box, &QCheckBox::toggled, this, [this](bool checked) { ShowAgain = !checked; });
    // Without a strip there is nowhere to put it, though the window still
    // makes room for it.
    box->setVisible(build.strip != nullptr);
    build.contentWidth = qMax(build.contentWidth, box->width() + 3);
    // A box 20 pixels high makes the strip 60 but adds just 17 to the content; the other 3 come
    // out of the 10 spare pixels below the message.
    build.contentHeight += box->height() - 3;
    if (build.strip)
        build.stripHeight = StripHeight + box->height();
}

// Content 250 wide gives a window of 270 and a panel of 250. A non-zero BoxWidth or BoxHeight
// overrides the measured value: BoxWidth 300 gives a window of 304 and a panel of 284.
void TqvMessageBoxDlg::sizeWindow(Build& build)
{
    int width = build.contentWidth + 2 * BorderWidth;
    int height = build.contentHeight + 2 * BorderWidth;
    if (BoxWidth != 0)
        width = BoxWidth + 4;
    if (BoxHeight != 0)
        height = BoxHeight + 20;
    // Replaces the screen-sized start value and stops the user from resizing the window.
    build.form->setFixedSize(width, height);
    const QRect panel(BorderWidth, BorderWidth, width - 2 * BorderWidth, height - 2 * BorderWidth);
    build.panel->setGeometry(panel);
    if (Color.isValid())
        build.panel->setAutoFillBackground(true);
    // Anchored to the bottom of the panel, so a fixed BoxHeight changes the room for the message
    // and not the strip.
    if (build.strip)
        build.strip->setGeometry(0, panel.height() - build.stripHeight, panel.width(), build.stripHeight);
    // The label or its scroll area fills what the strip leaves. The lower bound of 0 matters when
    // a small BoxHeight is less than the strip needs. The HTML view keeps its own size.
    if (!HTMLViewer)
        build.message->resize(panel.width(), qMax(0, panel.height() - build.stripHeight));
}

void TqvMessageBoxDlg::addButtons(Build& build, int defaultButton)
{
    if (!build.strip)
        return;
    // Counts the buttons shown, not the table rows, so default button 1 means No for Yes/No but
    // Cancel for OK/Cancel. An index beyond the last button sets no focus here.
    int creationIndex = 0;
    for (const ButtonKind& kind : ButtonKinds) {
        if (!build.buttons.testFlag(kind.button))
            continue;
        QPushButton* button = addButton(build, creationIndex, kind.button);
        if (creationIndex == defaultButton)
            button->setFocus();
        ++creationIndex;
    }
}

QPushButton* TqvMessageBoxDlg::addButton(Build& build, int creationIndex, TMsgDlgBtn which)
{
    const ButtonKind* kind = nullptr;
    // addButtons() passes only members taken from this same table, so a match is found and kind is
    // not null below.
    for (const ButtonKind& candidate : ButtonKinds) {
        if (candidate.button == which)
            kind = &candidate;
    }
    // Titles replace captions by position; buttons beyond the end of the list keep their default
    // caption.
    const QString caption = creationIndex < ButtonTitles.size() ? ButtonTitles[creationIndex]
                                                                 : QString::fromLatin1(kind->caption);
    auto* button = new QPushButton(caption, build.strip);
    button->setObjectName(QStringLiteral("Button%1").arg(creationIndex));
    button->setFont(ButtonFont);
    const QString hint = nextHint(build);
    if (ShowHints)
        button->setToolTip(hint);
    // Centres the row: content 250 wide with three buttons starts at (250 - 240) / 2 = 5, which
    // puts them at 5, 85 and 165.
    const int left = (build.contentWidth - ButtonPitch * build.buttonCount) / 2;
    button->setGeometry(left + ButtonPitch * creationIndex, ButtonTop, ButtonWidth, ButtonHeight);
    TqvMessageBoxForm* form = build.form;
    // Help calls the handler, if one is set, and leaves the window open; the other buttons end
    // exec() with their table result.
    if (which == mbHelp) {
        connect(button, &QPushButton::clicked, this, [this] {
            if (OnHelpClick)
                OnHelpClick();
        });
    } else {
        const int result = kind->result;
        connect(button, &QPushButton::clicked, form, [form, result] { form->done(result); });
    }
    return button;
}

// Advances the index on each call, also past the end of the list, where the hint is empty.
QString TqvMessageBoxDlg::nextHint(Build& build) const
{
    const int index = build.hintIndex++;
    return index < Hints.size() ? Hints[index] : QString();
}

// Falls back to the whole primary screen when the window asked for does not exist: an owner that
// is no widget, or no active window in the application.
QRect TqvMessageBoxDlg::referenceArea(const QWidget& form) const
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    switch (RelatePos) {
    case brScreen: return screen;
    case brScreenWorkArea: return screenAt(screen)->availableGeometry();
    case brMainForm: {
        // The shared box is owned by the main window.
        const auto* owner = qobject_cast<const QWidget*>(parent());
        return owner ? owner->window()->frameGeometry() : screen;
    }
    case brActiveWindow: {
        const QWidget* active = QApplication::activeWindow();
        return active && active != &form ? active->frameGeometry() : screen;
    }
    }
    return screen;
}

void TqvMessageBoxDlg::placeWindow(QWidget& form) const
{
    const QRect area = referenceArea(form);
    // The frame counts: create the native window so that its margins are known.
    form.winId();
    const QSize size = form.frameGeometry().size();
    const int centreX = area.left() + (area.width() - size.width()) / 2;
    const int centreY = area.top() + (area.height() - size.height()) / 2;
    // Worked out from left and width because QRect::right() is left + width - 1 and would be a
    // pixel short. On a 1920 by 1080 area a 300 by 200 window gets right 1620 and bottom 880, and
    // its centred position is (810, 440).
    const int right = area.left() + area.width() - size.width();
    const int bottom = area.top() + area.height() - size.height();
    QPoint pos;
    switch (Position) {
    case bpCustom: pos = area.topLeft() + QPoint(BoxLeft, BoxTop); break;
    case bpTopLeft: pos = area.topLeft(); break;
    case bpTopCenter: pos = {centreX, area.top()}; break;
    case bpTopRight: pos = {right, area.top()}; break;
    case bpCenterLeft: pos = {area.left(), centreY}; break;
    case bpCenter: pos = {centreX, centreY}; break;
    case bpCenterRight: pos = {right, centreY}; break;
    case bpBottomLeft: pos = {area.left(), bottom}; break;
    case bpBottomCenter: pos = {centreX, bottom}; break;
    case bpBottomRight: pos = {right, bottom}; break;
    }
    // Keep it on the desktop: bottom and right edges first, then top and left.
    const QRect desktop = screenAt(area)->availableGeometry();
    pos.setX(qMin(pos.x(), desktop.left() + desktop.width() - size.width()));
    pos.setY(qMin(pos.y(), desktop.top() + desktop.height() - size.height()));
    // Applied last so that it wins for a window larger than the desktop: its top left corner, with
    // the caption, stays visible and the excess runs off to the right and bottom.
    pos.setX(qMax(pos.x(), desktop.left()));
    pos.setY(qMax(pos.y(), desktop.top()));
    form.move(pos);
}

// Drops the result of Execute(), so closing by the close box, which yields mrCancel, also reports
// mrOk.
int TqvMessageBoxDlg::ShowMessage(const QString& MessageTxt)
{
    Execute(QString(), MessageTxt, {}, mbOK, std::nullopt, 0, -1, -1, 0);
    return mrOk;
}

int TqvMessageBoxDlg::ShowMessageFmt(const QString& Message, const QVariantList& Args)
{
    return Execute(QString(), Message, Args, mbOK, std::nullopt, 0, -1, -1, 0);
}

int TqvMessageBoxDlg::MessageDlg(const QString& Msg, TMsgDlgType AType, TMsgDlgButtons AButtons, int HelpCtx)
{
    return Execute(QString(), Msg, {}, AButtons, AType, HelpCtx, -1, -1, 0);
}

int TqvMessageBoxDlg::MessageDlgPos(const QString& Msg, TMsgDlgType AType, TMsgDlgButtons AButtons, int HelpCtx,
                                    int X, int Y)
{
    return Execute(QString(), Msg, {}, AButtons, AType, HelpCtx, X, Y, 0);
}

// Flags 0x124 split into 4 for Yes and No, 0x20 for the confirmation icon and 0x100 for default
// button 1, which is No. An unknown low value gives an empty set, for which Execute() uses the
// Buttons property.
TMsgDlgButtons TqvMessageBoxDlg::FlagButtons(int Flags)
{
    switch (Flags & 0x0F) {
    case 0: return mbOK;
    case 1: return mbOK | mbCancel;
    case 2: return mbAbort | mbRetry | mbIgnore;
    case 3: return mbYes | mbNo | mbCancel;
    case 4: return mbYes | mbNo;
    case 5: return mbRetry | mbCancel;
    default: return {};
    }
}

// No value, for no icon bits or an unknown pattern, makes Execute() use the DlgType property.
std::optional<TMsgDlgType> TqvMessageBoxDlg::FlagDlgType(int Flags)
{
    switch (Flags & 0xF0) {
    case 0x10: return mtError;
    case 0x20: return mtConfirmation;
    case 0x30: return mtWarning;
    case 0x40: return mtInformation;
    default: return std::nullopt;
    }
}

// The two bits give an index from 0 to 3: 0x200 becomes 2, the third button shown.
int TqvMessageBoxDlg::FlagDefaultButton(int Flags)
{
    return (Flags & 0x300) >> 8;
}

int TqvMessageBoxDlg::MessageBox(const QString& Text, const QString& Caption, int Flags)
{
    const int result = Execute(Caption, Text, {}, FlagButtons(Flags), FlagDlgType(Flags), 0, -1, -1,
                               FlagDefaultButton(Flags));
    // Keeps the answers from mrOk to mrNo, including the mrCancel of the close box, and reports
    // anything outside that range as 0.
    return (result >= mrOk && result <= mrNo) ? result : 0;
}

int TqvMessageBoxDlg::MessageBox(const QString& Text, const QString& Caption)
{
    return MessageBox(Text, Caption, 0);
}

int TqvMessageBoxDlg::MessageBox(const QString& Text, int Flags)
{
    return MessageBox(Text, QString(), Flags);
}

// Flags 0 mean a lone OK button, and the empty caption lets captionFor() choose the title.
int TqvMessageBoxDlg::MessageBox(const QString& Text)
{
    return MessageBox(Text, QString(), 0);
}
