#pragma once

#include "app/MainFormFeature.h"
#include "model/KWDFwd.h"
#include "platform/MemRows.h"

#include <functional>

class TfrmDbTree;

// The menu of the generated site: the Menu Editor command copies the
// project's menu items into the window's menu rows (tblMenu), lets the tree
// editor change them and writes them back on OK. Items can also be imported
// from a related reporting project and its imported items deleted again;
// both write the rows to the project first, so edits made before them stay.
class MenuEditor : public virtual MainFormFeature
{
public:
    MenuEditor();

    // The menu rows: Id, ParentId, Url, Level, DisplayOrder, Show, CustomUrl,
    // Source, ExtUrl, Anonymous, Security, Type, Group, Text, IconClass.
    TMemRows tblMenu;

    void dxBarBtnMenuEditorClick();
    void SaveMenuItems();
    void ReloadMenuItems(TfrmDbTree* Editor);
    void tblMenuNewRecord(int Row);
    // Import and Delete Imported Items of the editor's tool bar.
    void ImportRelatedProject(TfrmDbTree* Editor);
    void DeleteImportedItems(TfrmDbTree* Editor);

    // Opens the multi-language editor on the menu texts; the editor's
    // Multi-Language button is hidden until the language feature sets it.
    std::function<void()> ShowMenuTextEditor;
    // Called with the editor once it is set up, before it shows (tests drive it from here).
    std::function<void(TfrmDbTree*)> OnEditorReady;

protected:
    void setupMenuEditor();

private:
    void AppendItemRow(const _KWDMenuItemPtr& Item, bool AnonymousFromObject);
    // Every project object has an item in the editor: an object no item
    // names (the menu was never edited, or holds typed items only) gets a
    // shown item after the others, so the menu keeps it once saved.
    void AppendObjectRows();
    QString ChooseRelatedProject(TfrmDbTree* Editor);
    bool CheckRelatedProject(const QString& FileName);
};
