#pragma once

#include "app/MainFormFeature.h"

#include <QString>
#include <QVariant>

class VerticalGridRow;

// The buttons and the value check of the field property rows that open an
// editor of their own: "Custom Edit Tag" and "Custom View Tag" (the
// extensions dialog, or hand-written HTML with the project's global script
// and stylesheet lists), "Option template", "Client side events", and the
// rule of "File name field".
class FieldRowButtons : public virtual MainFormFeature
{
public:
    // A button of an Edit Tag row, by row name and button index.
    void EditTagRowButtonClick(const QString& RowName, int ButtonIndex);

    // "Custom Edit Tag" (EditTag) or "Custom View Tag": button 0 picks an
    // extension, button 1 edits the tag's HTML.
    void CustomTagButtonClick(bool EditTag, int ButtonIndex);
    void vgrOptionTemplateEditPropertiesButtonClick();
    void vgrEventsEditPropertiesButtonClick();
    // Why the current field refuses Value as its file name field; empty when it takes it.
    QString vgrFileNameFldEditPropertiesValidate(const QVariant& Value) const;

    // The settings text that marks hand-written HTML as a field's custom tag.
    static const QString CustomTagMarker;
    // The starting code of a field's client-side events for one event type.
    static QString ClientEventsTemplate(const QString& Event);
    // Code with all white space dropped, so that layout alone is no change.
    static QString WithoutWhiteSpace(const QString& Code);

protected:
    void setupFieldRowButtons();

private:
    void CustomTagHtml(bool EditTag);
    VerticalGridRow* CustomTagRow(bool EditTag) const;
};
