#pragma once

#include <QDialog>
#include <QString>

#include <memory>
#include <vector>

class DbDiagram;
class DiagramBox;
class DiagramLink;
class QAction;
class QDialogButtonBox;
class QMenu;
class QSplitter;
class QTimer;
class QToolBar;
class QTreeWidget;

// One master/detail relationship as the diagram dialog takes and gives it.
// The field lists are comma texts of double-quoted names; the k-th detail
// field joins the k-th master field.
struct TRelationship
{
    QString MasterTbl;
    QString DetailTbl;   // equal to MasterTbl for a table related to itself
    QString MasterFlds;
    QString DetailFlds;
    bool Integrity = false;
    bool Update = false;
    bool Delete = false;
    int Seq = 0;          // the caller's sequence number; GetRelationships leaves it 0
};
using TRelationshipList = std::vector<std::unique_ptr<TRelationship>>;

// A box is the main box of an object or its second box (only the dialog's own
// table has one, so that it can be related to itself).
enum TItemType
{
    itOriginal,
    itDuplicate
};

// The "Master/Detail" dialog: the master/detail relationships of a table
// drawn as a database diagram. Each project object is a box of its fields; a
// relationship is one or more one-to-many links from fields of the master box
// to fields of the detail box. The caller loads relationships with AddLink,
// calls Execute and on true reads them back with GetRelationships; the dialog
// never touches the model's relationships itself.
class TfrmRelationships : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmRelationships(QWidget* parent = nullptr);
    ~TfrmRelationships() override;

    // The dialog's own table; the caption becomes "Master/Detail - " and the name.
    void SetCaption(const QString& AName);
    // The box of a project object (an existing one of that name and type, or
    // a new one); null for a name that is no project object.
    DiagramBox* AddTable(const QString& AName, TItemType ItemType);
    // The first box of that name (ignoring case, as object names compare) and type.
    DiagramBox* FindTable(const QString& AName, TItemType ItemType) const;
    // Draws a relationship; its flags are copied to the links. Returns the
    // last link added, or null.
    DiagramLink* AddLink(const TRelationship& ARel);
    // One relationship per master and detail box pair joined by one-to-many links.
    void GetRelationships(TRelationshipList& AList) const;
    bool Execute();

    QToolBar* dxBarManager1Bar1 = nullptr;
    QAction* miDelete = nullptr;
    QAction* miClear = nullptr;
    QSplitter* splRelationships = nullptr;
    QTreeWidget* tvTables = nullptr;
    DbDiagram* diagRelationships = nullptr;
    QMenu* dxBarPopupMenu1 = nullptr;
    QDialogButtonBox* DialogBtns = nullptr;
    QTimer* Timer1 = nullptr;

    // Handlers.
    void miDeleteClick();
    void miClearClick();
    void Timer1Timer();
    void UpdateCommands();

protected:
    void done(int result) override;

private:
    struct LinkFlags
    {
        bool Integrity = false;
        bool Update = false;
        bool Delete = false;
    };

    void FormCreate();
    bool acceptsObjectDrop(const QString& name) const;
    bool dropObject(const QString& name);
    void diagramLineDropped(DiagramBox* from, int fromLine, DiagramBox* to, int toLine);
    DiagramLink* addOneToMany(DiagramBox* master, int masterLine, DiagramBox* detail, int detailLine,
                              const LinkFlags& flags);
    LinkFlags flagsOf(const DiagramLink* link) const;
    // A master and detail pair that two relationships would join (OK refuses it).
    bool refuseTwiceDrawnRelationship();

    QString FTableName;
    std::vector<std::pair<const DiagramLink*, LinkFlags>> m_flags;
};
