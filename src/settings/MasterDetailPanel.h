#pragma once

#include "app/MainFormFeature.h"
#include "model/KWDFwd.h"

#include <QList>
#include <QString>
#include <QVariant>

class Grid;
class GridRow;
class QAction;
class QToolBar;

// The "Master/Detail" panel of the Table page: the relationships in which the
// current object is master or detail, ordered by the model's relationship
// ids. The three flags of a row and the order ("Move up", "Move down") are
// written to the model at once; "Modify..." edits the relationships in the
// diagram dialog. Each row holds one relationship; under it, one line per
// joined field pair (at most 10).
class MasterDetailPanel : public virtual MainFormFeature
{
public:
    Grid* dgRelationship = nullptr;
    QToolBar* dxBarRelationships = nullptr;
    QAction* dxBarBtnEditRelationships = nullptr;
    QAction* dxBarBtnRelUp = nullptr;
    QAction* dxBarBtnRelDown = nullptr;
    // The next free order number for relationships that come back from the
    // dialog without one.
    int tblRelationshipTag = 0;

    // Refills the panel from the current object (the Table page's last step).
    // Editable is false without an object and for custom files: the grid and
    // its buttons are then disabled.
    void ShowRelationships(bool Editable);
    // The relationship rows, in their shown (order number) order.
    QList<GridRow*> RelationshipRows() const;

    void dxBarBtnRelUpClick();
    void dxBarBtnRelDownClick();
    void dxBarBtnEditRelationshipsClick();
    void tvRelationshipFocusedRecordChanged();
    // The joined pairs of a row as "master"."field" = "detail"."field" lines.
    QString tvRelationshipPreviewGetDisplayText(const GridRow* Record) const;

    static bool NullAsFalse(const QVariant& V);

protected:
    void setupMasterDetailPanel();

private:
    void tblRelationshipAfterPost(const GridRow* Record);
    GridRow* appendRecord(int Id, const _KWDRelationshipPtr& Relationship);
    void addPreviewRows(GridRow* Record);
    void sortBySeq();
    void moveRecord(int Step);
    GridRow* focusedRecord() const;
    bool isObjectRelationship(const _KWDRelationshipPtr& Relationship, const QString& Name) const;

    // What the object's relationships were before a dialog round trip, to
    // put back when the model refuses one of the new ones.
    struct Snapshot
    {
        QString Master;
        QString Detail;
        QList<QPair<QString, QString>> Pairs;
        bool Integrity = false;
        bool Update = false;
        bool Delete = false;
        int Id = 0;
    };
    QList<Snapshot> snapshotOf(const QString& Name) const;
    void removeObjectRelationships(const QString& Name);
    void restore(const QString& Name, const QList<Snapshot>& Saved);
};
