/*
 * Builds the editor font afresh on each call and hands it to editors and lexers. The overload for
 * an editor passes the editor's lexer on to the other overload, which accepts null for an editor
 * without one.
 */
#include "platform/CodeEditorFont.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>

#include <algorithm>

namespace CodeEditorFont {

QFont Font()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::TypeWriter);
    // Never smaller than the text of the rest of the window.
    const qreal defaultPoints = QFontInfo(QApplication::font()).pointSizeF();
    // QFontInfo yields a point size even for a font set in pixels. A 9 point fixed font beside 10
    // point window text becomes 10; one of 11 stays 11.
    font.setPointSizeF(std::max(QFontInfo(font).pointSizeF(), defaultPoints));
    return font;
}

void Apply(QsciLexer* Lexer)
{
    if (!Lexer)
        return;
    const QFont font = Font();
    Lexer->setDefaultFont(font);
    Lexer->setFont(font);   // style -1: every style
}

void Apply(QsciScintilla* Editor)
{
    const QFont font = Font();
    Editor->setFont(font);
    Editor->setMarginsFont(font);
    Apply(Editor->lexer());
}

} // namespace CodeEditorFont
