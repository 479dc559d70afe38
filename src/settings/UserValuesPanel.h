#pragma once

#include "app/MainFormFeature.h"

#include <QString>

class Grid;
class QAction;
class QLabel;
struct GridCellChange;

// The User Values panel: the static option list of a RADIO, CHECKBOX or
// SELECT field as a two-column list (Value, Label) with Add, Remove, Up, Down
// and Translate. Every change is written to the field at once as one text
// (settings/UserValues). A "|" cannot be stored in a value or label: typing
// one is refused with a note in the panel.
class UserValuesPanel : public virtual MainFormFeature
{
public:
    UserValuesPanel();
    ~UserValuesPanel() override;

    Grid* dxTLUserValues = nullptr;
    QLabel* lbUserValuesNote = nullptr;
    QAction* dxBarBtnAdd = nullptr;
    QAction* dxBarBtnRemove = nullptr;
    QAction* dxBarBtnUp = nullptr;
    QAction* dxBarDown = nullptr;
    QAction* dxBarBtnTranslate = nullptr;

    // Fills the list from the current field.
    void LoadUserValues();
    // Writes the list to the current field (with a database and a current
    // field), only when the list was loaded from that field: a field whose
    // tag shows no list never gets another field's values.
    void UpdateUserValues();

    void Button1Click();   // Add
    void Button4Click();   // Remove
    void Button2Click();   // Up
    void Button3Click();   // Down
    void dxBarBtnTranslateClick();

    static const char* const ValueColumn;
    static const char* const LabelColumn;

protected:
    void setupUserValuesPanel();

private:
    void cellEditing(GridCellChange* change);
    void showNote(const QString& note);
    void finishCommand();
    int focusedIndex() const;
    // Whether the list holds the current field's values.
    bool listIsOfCurrentField() const;
    QString currentFieldKey() const;

    // Object and field the list was loaded from ("" before the first load).
    QString m_listField;
};
