#pragma once

// A small SQLite project for the lookup tests: "people" whose category_id
// picks a row of "categories" from a list.

#include "SqliteFieldsWindow.h"

#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

class LookupProject : public SqliteFieldsWindow
{
protected:
    void SetUp() override
    {
        openProjectOn("lookups",
                      {"CREATE TABLE categories (id INTEGER PRIMARY KEY AUTOINCREMENT, name varchar(40), "
                       "code varchar(10), price NUMERIC(10,2))",
                       "CREATE TABLE people (id INTEGER PRIMARY KEY AUTOINCREMENT, name varchar(40), "
                       "category_id INTEGER, city varchar(40), region varchar(40), born DATE)"},
                      "people");
        if (notOpened())
            return;
        field("category_id")->Set_FieldEditTag("SELECT");
        field("category_id")->Set_OptionSource("Table");
    }

    static _KWDFieldPtr field(const QString& name, const QString& table = "people") { return fieldOf(table, name); }
    static void lookup(const QString& name, const QString& table, const QString& link, const QString& display)
    {
        field(name)->Set_LookupTable(table);
        field(name)->Set_LinkField(link);
        field(name)->Set_DisplayField1(display);
    }
    // Focuses the field's row in the Fields grid as a click does; the panels follow.
    void focus(const QString& name) { focusField("people", name, true); }
};
