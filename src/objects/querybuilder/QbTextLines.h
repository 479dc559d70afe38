#pragma once

#include <QFont>
#include <QString>
#include <QTextLayout>

#include <cstddef>
#include <memory>
#include <unordered_map>

// Texts laid out as one line in a font and a width, kept across repaints.
// A grid filled again shows mostly texts it has shown before (the same
// statement read twice, an edit of one row among hundreds), and shaping a
// text costs more than drawing it; a kept layout draws the same pixels.
class QbTextLines
{
public:
    struct Line {
        std::unique_ptr<QTextLayout> layout;
        bool oneLine = false;   // the text neither wraps nor breaks
        qreal naturalWidth = 0;
        qreal lineHeight = 0;
        int shownHeight = 0;    // the layout's height rounded, as it is centred
    };

    // `text` laid out in `font` on a line `width` wide, wrapping at words
    // when `wrap` is set, left to right.
    const Line& of(const QString& text, const QFont& font, int width, bool wrap);
    void clear() { m_lines.clear(); }

private:
    struct Key {
        QString text;
        QFont font;
        int width;
        bool wrap;
        bool operator==(const Key& other) const
        {
            return width == other.width && wrap == other.wrap && text == other.text && font == other.font;
        }
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const noexcept;
    };

    static void layOut(Line& line, const Key& key);

    std::unordered_map<Key, Line, KeyHash> m_lines;
};
