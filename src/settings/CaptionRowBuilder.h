#pragma once

#include "app/MainTypes.h"
#include "model/KWDFwd.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

class Grid;
class GridRow;

// Where the translated texts of a row go in the phrase store: the cell of
// language column j under that language's id.
struct TCellProp
{
    QString TableName;
    QString FieldName;
    QString PropId;   // the property key, or a menu item's id as decimal text
};

// The places of the translatable rows, each row's user data its index here.
using TCaptionCells = QVector<TCellProp>;

// Fills the multi-language editor's grid for one property kind from the
// project: one row per object, field, user value, page, site text or menu
// item, with one cell per language showing the phrase, or, where none is
// stored, the object's own text.
class TCaptionRowBuilder
{
public:
    TCaptionRowBuilder(Grid& AGrid, const QList<TLangProp>& ALanguages, TCaptionCells& ACells);

    void Build(int AId);

    // The column of language j (from 1) and the row-name column.
    static QString LanguageColumn(int j) { return QString::number(j); }
    static QString NameColumn() { return QStringLiteral("0"); }

private:

    void AddTableNodes(const QString& Type, int AId);
    void AddFieldNodes(GridRow* Parent, const _KWDTablePtr& Table, int AId);
    void AddUserValueNodes(GridRow* Parent, const QString& TableName, const _KWDFieldPtr& Field);
    void AddPageNodes(GridRow* Parent, const _KWDTablePtr& Table, int PageCount);
    void AddSiteNode(int AId);
    void AddMenuNodes();
    void AddMenuChildNodes(GridRow* Parent, int ParentId, const QList<_KWDMenuItemPtr>& Items, QSet<int>& Added);
    void AddMenuRow(GridRow* Parent, const _KWDMenuItemPtr& Item, const QList<_KWDMenuItemPtr>& Items,
                    QSet<int>& Added);
    // Phrase(LangId) gives the text of each language's cell.
    template <class PhraseOf>
    GridRow* AddTranslatedRow(GridRow* Parent, const QString& Text, const TCellProp& Cell, const PhraseOf& Phrase);

    Grid& FGrid;
    const QList<TLangProp>& FLanguages;
    QStringList FLanguageColumns;
    TCaptionCells& FCells;
    _KWDLanguagePtr FLanguage;
};
