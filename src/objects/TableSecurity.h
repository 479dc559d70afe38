#pragma once

#include <QList>
#include <QString>

#include <stdexcept>

// Permission masks: the bits a user level or anonymous visitors hold on one
// table. Bit 16 and the bits above 64 are never set here and pass unchanged
// where a mask is only copied.
namespace UserPermission {
constexpr int Add = 1;
constexpr int Delete = 2;
constexpr int Edit = 4;
constexpr int List = 8;
constexpr int View = 32;
constexpr int Search = 64;
constexpr int All = Add | Delete | Edit | List | View | Search;   // 111
constexpr int DefaultUserIDAllow = List | View | Search;          // 104
}

// User level identifiers: a level's identifier is its position in the
// security text, so reordering the levels renumbers them.
namespace UserLevelId {
constexpr int Anonymous = -2;
constexpr int Administrator = -1;
constexpr int Default = 0;
}

// One level of a security text: its name and its permission mask.
struct TUserLevelEntry
{
    QString Name;
    int Permit = 0;

    bool operator==(const TUserLevelEntry& other) const { return Name == other.Name && Permit == other.Permit; }
};
using TUserLevelList = QList<TUserLevelEntry>;

// A security text that cannot be read: the message names the object (when
// known) and the text.
class ESecurityTextError : public std::runtime_error
{
public:
    explicit ESecurityTextError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The security text of one table (or the project's default user levels):
// entries `index,"name",mask` joined by ";", index being the position.
// The parsed form is handed out by value, so nobody keeps references into a
// list that the next read rebuilds.
class TTableSecurity
{
public:
    TTableSecurity() = default;
    explicit TTableSecurity(const QString& text) { SetSecurityAsString(text); }

    // The text as last set or rebuilt; the empty text is stored as the
    // default level without permissions.
    QString SecurityAsString() const { return m_text; }
    void SetSecurityAsString(const QString& text);

    // Throws ESecurityTextError for an entry of fewer than three parts or a
    // mask that is not a whole number; the text stays as it was.
    TUserLevelList SecurityAsStringList() const;
    void SetSecurityAsStringList(const TUserLevelList& entries) { m_text = format(entries); }

    // The name the errors give for this text ("" for none).
    void SetObjectName(const QString& name) { m_objectName = name; }
    QString ObjectName() const { return m_objectName; }

    static TUserLevelList parse(const QString& text, const QString& objectName = QString());
    static QString format(const TUserLevelList& entries);
    static QString emptyText();   // 0,"Default",0

    // Splits as the security texts do: at `separator` and at CR and LF,
    // except between double or single quotes; blanks and line breaks at a
    // segment's start skipped; quotes kept; empty segments dropped.
    static QStringList split(const QString& text, QChar separator);
    // The name between the leading double quotes with doubled quotes undone;
    // a text not starting with a double quote is returned as it stands.
    static QString dequote(const QString& text);
    static QString quote(const QString& name);

private:
    QString m_text = emptyText();
    QString m_objectName;
};

// Position of the named entry, names compared ignoring case; -1 when none.
int IndexOfLevel(const TUserLevelList& entries, const QString& name);
