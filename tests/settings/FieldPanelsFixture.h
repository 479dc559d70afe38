#pragma once

// A shown main window over a real SQLite project on the table "people"
// (id, name, notes, photo, born, price), with the Fields page in front, and
// helpers to focus a field and reach the field panels.

#include "SqliteFieldsWindow.h"

#include "kwd/KwdField.h"
#include "platform/SettingsStore.h"
#include "platform/VerticalGrid.h"

#include <QAction>
#include <QLineEdit>
#include <QToolBar>

class FieldPanelsFixture : public SqliteFieldsWindow
{
protected:
    void SetUp() override
    {
        SettingsStore().eraseSection("Fields");
        SettingsStore().deleteValue("Settings\\General", "CustomValidationFunctions");
        openProjectOn("panels",
                      {"CREATE TABLE people (id INTEGER PRIMARY KEY AUTOINCREMENT, name varchar(40), "
                       "notes TEXT, photo BLOB, born DATE, price NUMERIC(10,2))"},
                      "people");
    }

    static _KWDFieldPtr field(const QString& name) { return fieldOf("people", name); }
    static void patch(const QString& name, const char* property, const QVariant& value)
    {
        dynamic_cast<TKwdField&>(*field(name)).props().set(QString::fromLatin1(property), value);
    }
    // Focuses the field's row as a click does; the panels follow.
    void focus(const QString& name) { focusField("people", name, false); }
    void clickTag(QAction* button)
    {
        QWidget* widget = nullptr;
        for (QToolBar* bar : {form->toolBar("Edit Tag"), form->toolBar("View As")})
            if (bar->actions().contains(button))
                widget = bar->widgetForAction(button);
        ASSERT_NE(widget, nullptr) << button->text().toStdString();
        QTest::mouseClick(widget, Qt::LeftButton);
    }
    QString enabledTags() const
    {
        QString letters;
        const QString all = "TPRCSAFH";
        const QList<QAction*> buttons = form->toolBar("Edit Tag")->actions();
        for (int i = 0; i < buttons.size(); ++i)
            letters += buttons.at(i)->isEnabled() ? all.at(i) : QChar('-');
        return letters;
    }
    VerticalGridRow* editRow(const QString& name) const { return form->vgEditTag->row(name); }
    // Names (without "vgr") of the shown Edit Tag rows in display order.
    QString shownRows() const
    {
        QStringList names;
        for (VerticalGridRow* row : form->vgEditTag->rows())
            if (row->isRowVisible())
                names << row->name().mid(3);
        return names.join(' ');
    }
    bool shown(const QWidget* panel) const { return form->IsFieldPanelShown(panel); }
    // Types into a text row's editor, key by key, as the user does.
    void type(const QString& rowName, const QString& text)
    {
        VerticalGridRow* row = editRow(rowName);
        ASSERT_TRUE(form->vgEditTag->openEditor(row)) << rowName.toStdString();
        auto* line = qobject_cast<QLineEdit*>(form->vgEditTag->openEditorWidget());
        ASSERT_NE(line, nullptr);
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Delete);
        QTest::keyClicks(line, text);
    }
};

