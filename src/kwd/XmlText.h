#pragma once

#include <QString>

// Texts as the project file keeps them. XML 1.0 cannot carry most control
// characters (nor U+FFFE, U+FFFF, nor half of a surrogate pair) and its
// readers turn CR LF into LF; those characters are written as a private-use escape
// (U+E000 and a code) and restored on reading, so a pasted text comes back
// exactly. U+E000 itself is doubled. Texts without such characters are
// written as they are.
QString XmlSafeText(const QString& text);
// Whether XmlSafeText would change the text (most texts it leaves as they are).
bool XmlTextNeedsEscape(const QString& text);
QString XmlRestoredText(const QString& text);
