#pragma once

#include <QFont>

class QsciLexer;
class QsciScintilla;

// The one font every code editor of the program writes in: the system's
// fixed-pitch font at the platform's default text size. The editor sizes
// its styles by point size, so the font must carry one (a pixel size would
// reach the editor as a point size of -1 and shrink the text to a few pixels).
namespace CodeEditorFont {

QFont Font();
// Sets the font on the editor, its margins and its lexer (every style).
void Apply(QsciScintilla* Editor);
// Sets the font on every style of a lexer before or after it is set on an editor.
void Apply(QsciLexer* Lexer);

} // namespace CodeEditorFont
