#include "kwd/XmlText.h"

namespace {

constexpr char16_t Escape = 0xE000;
constexpr char16_t CodeBase = 0xE100;

// Carriage returns count too: XML readers turn CR LF into LF in element text.
bool cannotBeCarried(char16_t c)
{
    return (c < 0x20 && c != u'\t' && c != u'\n') || c == 0xFFFE || c == 0xFFFF;
}

} // namespace

QString XmlSafeText(const QString& text)
{
    bool needed = false;
    for (QChar c : text)
        needed = needed || cannotBeCarried(c.unicode()) || c.unicode() == Escape;
    if (!needed)
        return text;
    QString safe;
    safe.reserve(text.size() + 8);
    for (QChar c : text) {
        const char16_t code = c.unicode();
        if (code == Escape) {
            safe += QChar(Escape);
            safe += QChar(Escape);
        } else if (cannotBeCarried(code)) {
            safe += QChar(Escape);
            safe += QChar(char16_t(CodeBase + (code & 0xFF)));
        } else {
            safe += c;
        }
    }
    return safe;
}

QString XmlRestoredText(const QString& text)
{
    if (!text.contains(QChar(Escape)))
        return text;
    QString restored;
    restored.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (text[i].unicode() != Escape || i + 1 == text.size()) {
            restored += text[i];
            continue;
        }
        const char16_t next = text[++i].unicode();
        if (next == Escape)
            restored += QChar(Escape);
        else if (next == CodeBase + 0xFE || next == CodeBase + 0xFF)
            restored += QChar(char16_t(0xFF00 + (next - CodeBase)));
        else
            restored += QChar(char16_t(next - CodeBase));
    }
    return restored;
}
