/*
 * Draws plain text beside an optional glyph, using a text document for line breaking. measure()
 * sets the wrap width and returns the size needed; painting then uses the layout it left. Resizing
 * the widget does not wrap again, so call measure() after changing text, glyph, spacing or font.
 */
#include "app/qvMessageLabel.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextDocument>
#include <QTextOption>

#include <cmath>

TqvMessageLabel::TqvMessageLabel(QWidget* parent)
    : QWidget(parent), m_document(new QTextDocument(this))
{
    // Keeps the document's default margin out of the measured size.
    m_document->setDocumentMargin(0);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_document->setDefaultTextOption(option);
    m_document->setDefaultFont(font());
}

TqvMessageLabel::~TqvMessageLabel() = default;

void TqvMessageLabel::setText(const QString& text)
{
    m_text = text;
    QString lines = text;
    // Pairs go first; replacing single CRs first would turn each CR LF into two line breaks.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    m_document->setPlainText(lines);
    update();
}

void TqvMessageLabel::setGlyph(const QPixmap& glyph)
{
    m_glyph = glyph;
    update();
}

void TqvMessageLabel::setSpacing(int spacing)
{
    m_spacing = spacing;
    update();
}

int TqvMessageLabel::textLeft() const
{
    // In device-independent pixels: a 64 pixel glyph at ratio 2 counts as 32, so with spacing 2
    // the text starts at 34.
    return m_glyph.isNull() ? 0 : int(m_glyph.deviceIndependentSize().width()) + m_spacing;
}

void TqvMessageLabel::layoutText(int maxTextWidth) const
{
    // Width -1 switches wrapping off, so idealWidth() reports the longest line. Text 120 wide with
    // 200 allowed is laid out at 120, text 300 wide at 200. The minimum of 1 keeps a negative
    // limit from switching wrapping off again.
    m_document->setTextWidth(-1);
    const int natural = int(std::ceil(m_document->idealWidth()));
    m_document->setTextWidth(qMax(1, qMin(natural, maxTextWidth)));
}

QSize TqvMessageLabel::measure(int maxTextWidth) const
{
    layoutText(maxTextWidth);
    // An empty document still has the height of one line, so empty text is counted as nothing.
    const QSizeF textSize = m_text.isEmpty() ? QSizeF(0, 0) : m_document->size();
    const QSizeF glyphSize = m_glyph.isNull() ? QSizeF(0, 0) : m_glyph.deviceIndependentSize();
    return {textLeft() + int(std::ceil(textSize.width())),
            int(std::ceil(qMax(textSize.height(), glyphSize.height())))};
}

int TqvMessageLabel::textWidth() const
{
    return int(m_document->textWidth());
}

// Counts lines as wrapped by the layout, so one long paragraph may give several.
int TqvMessageLabel::lineCount() const
{
    int lines = 0;
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next())
        lines += block.layout() ? block.layout()->lineCount() : 0;
    return lines;
}

void TqvMessageLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_glyph.isNull())
        painter.drawPixmap(0, 0, m_glyph);
    // Text 16 high beside a glyph of 32 starts at (32 - 16) / 2 = 8; taller text starts at 0.
    const int textHeight = int(std::ceil(m_document->size().height()));
    // A short text sits level with the middle of the glyph.
    const int top = qMax(0, (int(m_glyph.deviceIndependentSize().height()) - textHeight) / 2);
    painter.translate(textLeft(), top);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, palette().color(QPalette::WindowText));
    m_document->documentLayout()->draw(&painter, context);
}

void TqvMessageLabel::changeEvent(QEvent* event)
{
    // The document does not follow the widget's font by itself.
    if (event->type() == QEvent::FontChange)
        m_document->setDefaultFont(font());
    QWidget::changeEvent(event);
}
