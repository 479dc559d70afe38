/*
 * Builds a small modal message dialog in code and runs it for callers that need a one-call
 * question with up to three buttons. ShowDLLForm fills in the title, text and captions, sizes the
 * form to the wrapped text, then blocks in exec() until a result arrives. The buttons, a closing
 * window and the optional countdown all end in done(), which stops the timer first. Period and the
 * set of buttons must be settled before the form is shown, because showEvent lays out the row and
 * starts the countdown.
 */
#include "app/DLLForm.h"

#include "platform/MessageDlgTypes.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace {
const int ButtonPanelHeight = 40;
const int LabelLeft = 16;
const int LabelTop = 18;
const int ButtonWidth = 75;
const int ButtonHeight = 25;
const int ButtonGap = 8;

// Items of a comma text: separated by commas, each trimmed; an item in double
// quotes may hold commas, a doubled quote inside it stands for one.
QStringList splitCommaText(const QString& text)
{
    QStringList items;
    QString item;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('"')) {
            // Only inside quotes does a doubled quote become text; the extra step skips its second
            // half.
            if (quoted && i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                item += c;
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (c == QLatin1Char(',') && !quoted) {
            // Trimming comes after the quotes are dropped, so spaces at the edges of a quoted item
            // are lost too.
            items << item.trimmed();
            item.clear();
        } else {
            item += c;
        }
    }
    // Blank text gives no items, while "Yes," gives two, the second empty.
    if (!text.trimmed().isEmpty())
        items << item.trimmed();
    return items;
}

// The button is a child of ButtonPanel, so the panel must exist before this is called.
QPushButton* makeButton(const QString& caption, const char* name, int result, TDLLForm* form)
{
    auto* button = new QPushButton(caption, form->ButtonPanel);
    button->setObjectName(QString::fromLatin1(name));
    QObject::connect(button, &QPushButton::clicked, form, [form, result] { form->done(result); });
    return button;
}

int wrappedTextHeight(const QLabel& label, const QString& text)
{
    if (text.isEmpty())
        return 0;
    // The label's width must be set beforehand, since it decides where lines break; the great
    // height leaves room for long text.
    const QRect bounds(0, 0, label.width(), 100000);
    return QFontMetrics(label.font()).boundingRect(bounds, Qt::TextWordWrap | Qt::TextExpandTabs, text).height();
}
}

TDLLForm::TDLLForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("DLLForm"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    RzProgressBar1 = new QProgressBar(this);
    RzProgressBar1->setObjectName(QStringLiteral("RzProgressBar1"));
    RzProgressBar1->setGeometry(LabelLeft, 60, FormClientWidth - 2 * LabelLeft, 18);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(LabelLeft, 84, RzProgressBar1->width(), 120);
    Memo1 = new QPlainTextEdit(Panel1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setGeometry(0, 0, Panel1->width(), Panel1->height());

    ButtonPanel = new QWidget(this);
    ButtonPanel->setObjectName(QStringLiteral("ButtonPanel"));
    btn1 = makeButton(QStringLiteral("&Yes"), "btn1", mrYes, this);
    btn1->setDefault(true);
    btn2 = makeButton(QStringLiteral("&No"), "btn2", mrNo, this);
    btnCancel = makeButton(QStringLiteral("Cancel"), "btnCancel", mrCancel, this);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TDLLForm::Timer1Timer);

    Label1->clear();
    Memo1->clear();
    Period = 0;
    Panel1->resize(RzProgressBar1->width(), Panel1->height());
    Label1->setGeometry(LabelLeft, LabelTop, FormClientWidth - 2 * LabelLeft, 14);
    setFixedSize(FormClientWidth, 50 + ButtonPanelHeight);
    ButtonPanel->setGeometry(0, height() - ButtonPanelHeight, width(), ButtonPanelHeight);
}

// The null pointer matters: arrangeButtons and keyPressEvent test it to learn whether Cancel
// exists.
void TDLLForm::RemoveCancelButton()
{
    delete btnCancel;
    btnCancel = nullptr;
}

void TDLLForm::showEvent(QShowEvent* event)
{
    // The form may have been resized since construction, so the panel is moved to the bottom
    // again.
    ButtonPanel->setGeometry(0, height() - ButtonPanelHeight, width(), ButtonPanelHeight);
    arrangeButtons();
    if (Period > 0) {
        OriginalCaption = windowTitle();
        m_secondsLeft = Period;
        showSecondsLeft();
        Timer1->start();
    }
    QDialog::showEvent(event);
}

// The buttons in a row, centred in the panel.
void TDLLForm::arrangeButtons()
{
    QList<QPushButton*> buttons{btn1, btn2};
    if (btnCancel)
        buttons << btnCancel;
    // Three buttons take 3 * 75 + 2 * 8 = 241 pixels, two take 158.
    const int rowWidth = int(buttons.size()) * ButtonWidth + int(buttons.size() - 1) * ButtonGap;
    int left = (ButtonPanel->width() - rowWidth) / 2;
    for (QPushButton* button : buttons) {
        button->setGeometry(left, (ButtonPanelHeight - ButtonHeight) / 2, ButtonWidth, ButtonHeight);
        left += ButtonWidth + ButtonGap;
    }
}

void TDLLForm::showSecondsLeft()
{
    setWindowTitle(OriginalCaption + QStringLiteral(" (Closing in ") + QString::number(m_secondsLeft) +
                   QStringLiteral("s)"));
}

// With Period 3 the title shows 3, 2, 1, 0 at one-second steps, and reaching 0 closes the form
// with mrOk, a result none of the buttons is wired to.
void TDLLForm::Timer1Timer()
{
    if (m_secondsLeft <= 0)
        return;
    --m_secondsLeft;
    showSecondsLeft();
    if (m_secondsLeft == 0)
        done(mrOk);
}

void TDLLForm::done(int result)
{
    Timer1->stop();
    QDialog::done(result);
}

// Closing the window any other way answers Cancel.
void TDLLForm::reject()
{
    done(mrCancel);
}

void TDLLForm::keyPressEvent(QKeyEvent* event)
{
    // Escape is the Cancel button's key; without that button it does nothing.
    if (event->key() == Qt::Key_Escape && !btnCancel) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

int ShowDLLForm(const QString& ACaption, const QString& AMessage, const QString& AButtonCaptions)
{
    TDLLForm form(QApplication::activeWindow());
    form.setWindowTitle(ACaption);
    form.Label1->setText(AMessage);
    form.Label1->setFixedWidth(TDLLForm::FormClientWidth - 32);
    const int textHeight = wrappedTextHeight(*form.Label1, AMessage);
    form.Panel1->hide();
    form.RzProgressBar1->hide();

    const QStringList captions = splitCommaText(AButtonCaptions);
    // Any count other than two or three leaves the constructor's Yes, No and Cancel in place.
    if (captions.size() == 2) {
        form.RemoveCancelButton();
        form.btn1->setText(captions[0]);
        form.btn2->setText(captions[1]);
    } else if (captions.size() == 3) {
        form.btn1->setText(captions[0]);
        form.btn2->setText(captions[1]);
        form.btnCancel->setText(captions[2]);
    }
    form.Label1->setFixedHeight(qMax(textHeight, 1));
    // A text 60 pixels high gives 96 + 40 = 136; one of 14 or less gets the minimum, 50 + 40 = 90.
    form.setFixedSize(TDLLForm::FormClientWidth, qMax(textHeight + 36, 50) + form.ButtonPanel->height());
    return form.exec();
}
