#include "kwd/XmlText.h"

namespace {

constexpr char16_t Escape = 0xE000;
constexpr char16_t CodeBase = 0xE100;
// Half surrogate pairs, U+D800..U+DFFF, escape to U+E200..U+E9FF.
constexpr char16_t SurrogateBase = 0xE200;
constexpr char16_t SurrogateCount = 0x800;

// Carriage returns count too: XML readers turn CR LF into LF in element text.
bool cannotBeCarried(char16_t c)
{
    return (c < 0x20 && c != u'\t' && c != u'\n') || c == 0xFFFE || c == 0xFFFF;
}

// Half of a surrogate pair without its other half: an XML writer cannot
// encode it and stops writing there, which would leave a truncated file.
bool isLoneSurrogate(const QString& text, int i)
{
    const QChar c = text[i];
    if (c.isHighSurrogate())
        return i + 1 == text.size() || !text[i + 1].isLowSurrogate();
    if (c.isLowSurrogate())
        return i == 0 || !text[i - 1].isHighSurrogate();
    return false;
}

bool needsEscape(const QString& text, int i)
{
    const char16_t code = text[i].unicode();
    return code == Escape || cannotBeCarried(code) || isLoneSurrogate(text, i);
}

} // namespace

bool XmlTextNeedsEscape(const QString& text)
{
    for (int i = 0; i < text.size(); ++i) {
        const char16_t code = text[i].unicode();
        // Below the surrogates and from the tab up, only the carriage return is escaped.
        if ((code >= 0x20 && code < 0xD800) || code == u'\t' || code == u'\n')
            continue;
        if (needsEscape(text, i))
            return true;
    }
    return false;
}

QString XmlSafeText(const QString& text)
{
    if (!XmlTextNeedsEscape(text))
        return text;
    QString safe;
    safe.reserve(text.size() + 8);
    for (int i = 0; i < text.size(); ++i) {
        const char16_t code = text[i].unicode();
        if (code == Escape) {
            safe += QChar(Escape);
            safe += QChar(Escape);
        } else if (cannotBeCarried(code)) {
            safe += QChar(Escape);
            safe += QChar(char16_t(CodeBase + (code & 0xFF)));
        } else if (isLoneSurrogate(text, i)) {
            safe += QChar(Escape);
            safe += QChar(char16_t(SurrogateBase + (code - 0xD800)));
        } else {
            safe += text[i];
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
        else if (next >= SurrogateBase && next < SurrogateBase + SurrogateCount)
            restored += QChar(char16_t(0xD800 + (next - SurrogateBase)));
        else if (next == CodeBase + 0xFE || next == CodeBase + 0xFF)
            restored += QChar(char16_t(0xFF00 + (next - CodeBase)));
        else
            restored += QChar(char16_t(next - CodeBase));
    }
    return restored;
}
