#pragma once

#include "app/MainFormFeature.h"

#include <QString>

// Removing objects and looking at them: "Delete C&ustom View", "&Delete
// Report", "Dr&op View" and "Delete &Linked Table" on the selected node,
// "Delete F&ile", "Delete Invalid Ob&jects", and "O&bject Properties" (F3).
// The model drops with an object its relationships and menu items and
// clears the settings that named it; the question says how many there are.
class ObjectRemoval : public virtual MainFormFeature
{
public:
    void setupObjectRemoval();

    void dxBarBtnDeleteCustomViewClick();
    void dxBarBtnDeleteFileClick();
    void dxBarBtnDeleteInvalidObjectsClick();
    // "O&bject Properties" (F3): the SQL and error text of the selected object.
    void ShowObjectProperties();

    // True for a selected object node of a view or custom view, a report
    // whose source has an error, or a greyed (invalid) node.
    bool CanShowProperties();

    // "Are you sure you want to delete 'Name'?", followed by the number of
    // settings that refer to the object when there are any.
    static QString DeleteQuestion(const QString& Name, int References);

private:
    bool confirmDelete(const QString& Name);
    // The model's object goes, then its name, row and node (of every kind).
    void removeObject(const QString& Name, int Kind);
};
