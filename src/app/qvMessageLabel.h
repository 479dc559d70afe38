#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

class QTextDocument;

// The message of the message box: an optional glyph left of a plain text.
// The text keeps its line breaks (CR LF or LF) and wraps only where it would
// be wider than the width it is allowed; a word longer than a line is broken
// anywhere rather than cut off.
class TqvMessageLabel : public QWidget
{
    Q_OBJECT
public:
    explicit TqvMessageLabel(QWidget* parent = nullptr);
    ~TqvMessageLabel() override;

    void setText(const QString& text);
    QString text() const { return m_text; }
    void setGlyph(const QPixmap& glyph);
    QPixmap glyph() const { return m_glyph; }
    void setSpacing(int spacing);   // between glyph and text

    // The size the label needs with its text at most maxTextWidth wide.
    QSize measure(int maxTextWidth) const;
    // The width the text is laid out in after the last measure().
    int textWidth() const;
    int lineCount() const;
    // Where the text starts: right of the glyph and the spacing.
    int textLeft() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void layoutText(int maxTextWidth) const;

    QString m_text;
    QPixmap m_glyph;
    int m_spacing = 2;
    QTextDocument* m_document;
};
