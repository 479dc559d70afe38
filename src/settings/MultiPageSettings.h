#pragma once

#include "app/MainFormFeature.h"
#include "model/KWDFwd.h"

#include <QString>
#include <QStringList>

#include <functional>

// An object's Add, Edit and View pages split by the fields' page numbers:
// how many pages there are, whether the object counts as multi-page, and the
// page labels, kept on the object as one "|"-delimited text.
class MultiPageSettings : public virtual MainFormFeature
{
public:
    // The highest page number of the object's fields; a number below 0 or
    // above the number of fields counts as none (0).
    int GetPageCount(const _KWDTablePtr& Table);
    // More than one distinct page number among the fields, every value as
    // it stands. So pages 0 and 1 make a multi-page object of one page.
    bool IsMultiPage(const _KWDTablePtr& Table);

    // The "Page labels" row's value for the current object: the comma text
    // of its labels, empty below two pages (also without an object).
    QString MultiPageLabelsText();
    // The buttons of the "Page labels" row: 1 opens the language editor on
    // the page names, any other the labels dialog. True when the dialog
    // stored labels; rowText then holds the row's new value.
    bool vgrMultiPageLabelsEditPropertiesButtonClick(int AButtonIndex, QString& rowText);

    struct Handlers
    {
        // The multi-language editor on a property kind (15: page names).
        std::function<void(int propertyKind)> ShowPropertyEditor;
    };
    Handlers MultiPageHandlers;

    // The stored text and the labels it holds; blanks and control characters
    // outside quotes separate labels too.
    static QStringList ReadPageLabels(const QString& stored);
    static QString WritePageLabels(const QStringList& labels);
    // The labels of pages 1 to pageCount: the stored one, or "Page n" where
    // none or an empty one is stored.
    static QStringList PageLabels(const QStringList& stored, int pageCount);

private:
    QList<int> pageNumbers(const _KWDTablePtr& Table);
};
