#pragma once

#include "app/MainFormFeature.h"
#include "model/KWDFwd.h"

#include <QString>

class QLabel;
class VerticalGrid;
class VerticalGridRow;

// The Edit Tag panel: the vertical grid vgEditTag with the settings of the
// current field's edit tag. Each edit tag shows its own rows of one fixed
// table (EditTagRows); every edit is written to the field at once, "Custom
// value" when its edit ends. Rows holding whole numbers store typed text
// only when it is one: otherwise the row marks the problem, and the stored
// value comes back when the edit ends.
class EditTagPanel : public virtual MainFormFeature
{
public:
    EditTagPanel();
    ~EditTagPanel() override;

    VerticalGrid* vgEditTag = nullptr;
    QLabel* lbEditTagNA = nullptr;

    // The loaders, one per edit tag.
    void TabTextShow();
    void TabPwdShow();
    void TabRadioShow();
    void TabCheckboxShow();
    void TabSelectShow();
    void TabTextAreaShow();
    void TabHiddenShow();
    void TabFileShow();
    // The loader of an upper-case edit tag ("TEXT" ...); nothing for others.
    void LoadEditTag(const QString& Tag);
    // The grid for a field with an edit tag, the "not updatable" note otherwise.
    void ShowEditTagGrid(bool shown);
    // What the "Use lookup table" row holds.
    bool UseLookupTableChecked() const;

    // The JavaScript of the field's client-side events script; empty when none.
    void GetClientEvents(const _KWDFieldPtr& Field, QString& Code) const;

    // Grid events.
    void vgEditTagEditValueChanged(VerticalGridRow* Row);
    void vgEditTagItemChanged(VerticalGridRow* Row);
    void vgEditTagEdited(VerticalGridRow* Row);

    // The text that marks a whole-number row holding other text.
    static QString WholeNumberProblem(const QString& Text);

protected:
    void setupEditTagPanel();

private:
    void loadRow(VerticalGridRow* row, const _KWDFieldPtr& field);
    void setOptionPanelsFor(const QString& tag, const _KWDFieldPtr& field);
    void writeWholeNumber(VerticalGridRow* row, const _KWDFieldPtr& field);
    void linkTableChanged(bool useTable, const _KWDFieldPtr& field);
    void customValueEdited(VerticalGridRow* row);
    void fillFieldList(VerticalGridRow* row);
};
