#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

// Texts of one parsed XML document as the model keeps them (escapes of
// characters XML cannot carry restored, see XmlText.h), each converted once:
// a value that repeats through a project file (a tag, a type, a field's name
// as its placeholder) is one shared QString, which spares an allocation per
// value while reading and the memory of the copies afterwards. Keys are views
// of the document's text, which must outlive the cache.
class TXmlTextCache
{
public:
    TXmlTextCache();

    // A text of the document (NUL-terminated UTF-8); valid until the next call.
    const QString& restored(const char* utf8);

private:
    struct Slot
    {
        const char* key = nullptr;
        std::uint32_t length = 0;
        std::uint32_t hash = 0;
        QString value;
    };

    static QString convert(const char* utf8, std::size_t length);
    // The slot holding the text, or the empty one where it goes.
    Slot* place(const char* utf8, std::size_t length, std::uint32_t hash);
    bool find(const char* utf8, std::size_t length, std::uint32_t hash);
    void grow();

    std::vector<Slot> m_slots; // open addressing; the size is a power of two
    std::size_t m_used = 0;
    QString m_unshared; // the last text converted without a slot
};
