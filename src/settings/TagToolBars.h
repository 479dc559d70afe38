#pragma once

#include "app/MainFormFeature.h"

#include <QList>
#include <QString>

class QAction;
class QToolBar;

// The two tag bars of the field panels: "View As" in the View Tag panel and
// "Edit Tag" in the Edit Tag panel. Each works as a group of check buttons
// whose pressed caption is the focused field's tag. They follow the focused
// Fields grid row, choose a tag for the field (also from the grid's Edit Tag
// column), and rebuild both tag panels from the pressed buttons (ReShowTab).
//
// Whether a tag suits a field is decided by its type code (BinaryTypes,
// StringTypes), for enabling the buttons and for accepting a choice alike.
class TagToolBars : public virtual MainFormFeature
{
public:
    TagToolBars();
    ~TagToolBars() override;

    // Edit Tag buttons in bar order, then the two View As buttons.
    QAction* dxBarBtnText = nullptr;
    QAction* dxBarBtnPwd = nullptr;
    QAction* dxBarBtnRadio = nullptr;
    QAction* dxBarBtnChkBox = nullptr;
    QAction* dxBarBtnSelect = nullptr;
    QAction* dxBarBtnTextArea = nullptr;
    QAction* dxBarBtnFile = nullptr;
    QAction* dxBarBtnHidden = nullptr;
    QAction* dxBarBtnFmtTxt = nullptr;
    QAction* dxBarBtnImage = nullptr;

    // 1 for the eight edit tags and the empty text, 0 for "IMAGE" and
    // "FORMATTED TEXT", 2 for anything else (letter case ignored).
    static int GetTagKind(const QString& Tag);
    // Whether the field's type takes the edit tag ("FILE": binary or string;
    // any other, the empty one too: not binary).
    static bool TagSuitsType(const QString& Tag, int FieldDataType);

    void ReShowTab();
    void ShowFieldTags();
    void ShowTag(const QString& Tag);
    void SetTagButtons(const QString& BarName, const QString& Tag, bool BinaryField, bool FileAllowed, bool Editable);
    // The caption of the first pressed button of the bar ("EditTag",
    // "ViewAs"); empty when none is pressed.
    QString GetDownCaption(const QString& BarName) const;
    // A click on a tag button.
    void EditTagBtnChange(QAction* Button);
    // The Fields grid's Edit Tag column chose Value ("" for none).
    void TagColumnCloseUp(QString& Value, bool& Accept);

protected:
    void setupTagToolBars();

private:
    QList<QAction*> barButtons(const QString& BarName) const;
    QToolBar* barNamed(const QString& BarName) const;
    void chooseEditTag(const QString& Tag);
    void chooseViewTag(const QString& Tag);
    void fileChosenForStringField();
    void showAgain(int id);
};
