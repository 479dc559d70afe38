/*
 * Lets the user draw master/detail relationships between project objects and turns the drawing
 * back into relationship records. Objects enter the diagram as boxes, either through a caller's
 * relationship or by a drag from the tree, and both ways end in AddTable; links arise in AddLink
 * or when a line is dragged, and both go through addOneToMany. The integrity flags are not held by
 * the diagram but in m_flags, keyed by link address, so whatever removes links has to tidy that
 * list too. Callers load relationships, run Execute and read the result afterwards; OK is refused
 * while two box pairs describe the same master and detail.
 */
#include "objects/frmRelationships.h"

#include "app/Globals.h"
#include "app/ImageLists.h"
#include "app/MainForm.h"
#include "model/KWDDatabase.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "platform/CommaText.h"
#include "platform/DbDiagram.h"
#include "platform/DiagramBox.h"
#include "platform/Dialogs.h"
#include "settings/FieldLists.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace {

// The tree writes this format and the diagram's drop handler tests for it, so a drag that carries
// anything else is turned down.
const QString ObjectMimeType = QStringLiteral("application/x-vexlon-diagram-object");

// The project objects: their nodes drag their names onto the diagram.
class ObjectTreeWidget : public QTreeWidget
{
public:
    explicit ObjectTreeWidget(QWidget* parent) : QTreeWidget(parent) {}

protected:
    QStringList mimeTypes() const override { return {ObjectMimeType}; }
    // Only the first dragged node travels, as its name in UTF-8, which the drop handler decodes
    // the same way. Returning null for an empty list means that Qt starts no drag.
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override
    {
        if (items.isEmpty())
            return nullptr;
        auto* data = new QMimeData;
        data->setData(ObjectMimeType, items.first()->text(0).toUtf8());
        return data;
    }
};

// Doubles inner quotes and wraps the name, so that a comma or blank inside it does not split the
// comma text: a"b becomes "a""b".
QString Quoted(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// The icon of an object in the tree by its kind; 0 for kinds not listed.
int KindImage(int kind)
{
    // FormCreate takes a 0 from here as the sign to leave the object out of the tree, so a new
    // kind stays invisible until it gets a case.
    switch (kind) {
    case 1: return ImageLists::TableImage;
    case 2: return ImageLists::ViewImage;
    case 3: return ImageLists::CustomViewImage;
    case 4: return ImageLists::ReportImage;
    case 6: return ImageLists::LinkedTableImage;
    default: return 0;
    }
}

} // namespace

TfrmRelationships::TfrmRelationships(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRelationships"));
    setWindowTitle(QStringLiteral("Master/Detail"));
    auto* layout = new QVBoxLayout(this);
    dxBarManager1Bar1 = new QToolBar(this);
    dxBarManager1Bar1->setObjectName(QStringLiteral("dxBarManager1Bar1"));
    miDelete = dxBarManager1Bar1->addAction(QStringLiteral("&Delete"));
    miDelete->setObjectName(QStringLiteral("miDelete"));
    miDelete->setToolTip(QStringLiteral("Delete selected link or table"));
    miDelete->setShortcut(QKeySequence::Delete);
    miDelete->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    miClear = dxBarManager1Bar1->addAction(QStringLiteral("&Clear"));
    miClear->setObjectName(QStringLiteral("miClear"));
    miClear->setToolTip(QStringLiteral("Clear"));
    layout->addWidget(dxBarManager1Bar1);
    splRelationships = new QSplitter(this);
    splRelationships->setObjectName(QStringLiteral("splRelationships"));
    tvTables = new ObjectTreeWidget(splRelationships);
    tvTables->setObjectName(QStringLiteral("tvTables"));
    tvTables->setHeaderHidden(true);
    tvTables->setRootIsDecorated(false);
    tvTables->setDragEnabled(true);
    tvTables->setDragDropMode(QAbstractItemView::DragOnly);
    diagRelationships = new DbDiagram(splRelationships);
    diagRelationships->setObjectName(QStringLiteral("diagRelationships"));
    splRelationships->setSizes({220, 564});
    layout->addWidget(splRelationships, 1);
    dxBarPopupMenu1 = new QMenu(this);
    dxBarPopupMenu1->addAction(miDelete);
    DialogBtns = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    DialogBtns->setObjectName(QStringLiteral("DialogBtns"));
    DialogBtns->button(QDialogButtonBox::Ok)->setAutoDefault(false);
    DialogBtns->button(QDialogButtonBox::Ok)->setDefault(false);
    layout->addWidget(DialogBtns);
    Timer1 = new QTimer(this);
    Timer1->setInterval(200);
    // Deleting is put off by 200 ms and runs from the event loop, after the handler of the key,
    // button or menu has returned. Being single-shot, the timer deletes once per request.
    Timer1->setSingleShot(true);
    resize(784, 562);

    connect(DialogBtns, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(DialogBtns, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(DialogBtns, &QDialogButtonBox::helpRequested, this, [] {
        if (MainForm)
            MainForm->OpenHelpFile(QStringLiteral("tablesetup.htm"));
    });
    connect(miDelete, &QAction::triggered, this, &TfrmRelationships::miDeleteClick);
    connect(miClear, &QAction::triggered, this, &TfrmRelationships::miClearClick);
    connect(Timer1, &QTimer::timeout, this, &TfrmRelationships::Timer1Timer);
    // Both signals are needed: Clear depends on whether boxes exist, Delete on what is selected.
    connect(diagRelationships, &DbDiagram::changed, this, &TfrmRelationships::UpdateCommands);
    connect(diagRelationships, &DbDiagram::selectionChanged, this, &TfrmRelationships::UpdateCommands);
    connect(diagRelationships, &DbDiagram::lineDropped, this, &TfrmRelationships::diagramLineDropped);
    diagRelationships->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(diagRelationships, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { dxBarPopupMenu1->popup(diagRelationships->viewport()->mapToGlobal(pos)); });
    // With drop false the handler only answers whether the object would be taken; with drop true
    // it adds the box and reports whether that worked.
    diagRelationships->setDropHandler([this](const QMimeData* data, bool drop) {
        if (!data || !data->hasFormat(ObjectMimeType))
            return false;
        const QString name = QString::fromUtf8(data->data(ObjectMimeType));
        return drop ? dropObject(name) : acceptsObjectDrop(name);
    });
    // Fills the tree, so tvTables must exist by now. UpdateCommands then sets the starting state
    // of the two commands, since no diagram signal has done so yet.
    FormCreate();
    UpdateCommands();
}

TfrmRelationships::~TfrmRelationships() = default;

void TfrmRelationships::FormCreate()
{
    if (!ObjectNames)
        return;
    // Works on a copy, so the sorting leaves the order of the shared ObjectNames alone. The stable
    // sort keeps names that differ only in case in their listed order.
    QList<ObjectNameList::Entry> names;
    for (int i = 0; i < ObjectNames->count(); ++i)
        names << ObjectNames->at(i);
    std::stable_sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    // Optional because there may be no main form. Declared at this level, the guard lives until
    // the method ends and so spans the table lookups in the loop.
    std::optional<BookmarkGuard> bookmark;
    if (MainForm)
        bookmark.emplace(*MainForm);
    const _KWDDatabasePtr database = ModelProject ? ModelProject->Get_Database() : nullptr;
    for (const ObjectNameList::Entry& entry : names) {
        // Objects that are not loaded are left out; without a main form this test is skipped and
        // they stay.
        if (MainForm && !MainForm->IsLoaded(entry.name))
            continue;
        // Reports need a look into the database: one that is not found there, or whose type is
        // "custom", is not offered. Without a database no report is listed at all.
        if (entry.kind == 4) {
            const _KWDTablePtr report = database ? database->Get_Table(QVariant(entry.name)) : nullptr;
            if (!report || report->Get_ReportType() == QLatin1String("custom"))
                continue;
        }
        const int image = KindImage(entry.kind);
        if (!image)
            continue;
        // Passing the tree as parent appends the node and hands it over to the tree. Its text must
        // stay the bare object name, because mimeData sends exactly that text.
        auto* node = new QTreeWidgetItem(tvTables, {entry.name});
        node->setIcon(0, ImageLists::mainImage(image));
        node->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    }
}

// Runs modally and returns true only after an OK that done() let through; the boxes and links are
// still there afterwards for GetRelationships.
bool TfrmRelationships::Execute()
{
    return exec() == QDialog::Accepted;
}

void TfrmRelationships::SetCaption(const QString& AName)
{
    // Kept for acceptsObjectDrop, which lets this one object be dropped a second time. While it is
    // empty, no named object gets a second box by dragging.
    FTableName = AName;
    setWindowTitle(AName.isEmpty() ? QStringLiteral("Master/Detail") : QStringLiteral("Master/Detail - ") + AName);
}

// ---------------------------------------------------------------- boxes and links

DiagramBox* TfrmRelationships::FindTable(const QString& AName, TItemType ItemType) const
{
    // The caption alone is not enough, since a table related to itself has two boxes of the same
    // caption that differ in their tag.
    for (DiagramBox* box : diagRelationships->boxes())
        if (box->caption().compare(AName, Qt::CaseInsensitive) == 0 && box->tag() == ItemType)
            return box;
    return nullptr;
}

DiagramBox* TfrmRelationships::AddTable(const QString& AName, TItemType ItemType)
{
    // Makes repeated calls harmless: relationships that share a table also share its box.
    if (DiagramBox* box = FindTable(AName, ItemType))
        return box;
    if (!ObjectNames || !ObjectNames->contains(AName) || !MainForm)
        return nullptr;
    // Takes the spelling of the project's list rather than the caller's, so captions, and the
    // table names read back from them, match the project.
    const QString name = ObjectNames->at(ObjectNames->indexOf(AName)).name;
    TFieldStrings fields;
    MainForm->GetFld(name, fields, nullptr);
    QStringList lines = fields.Names();
    if (!lines.isEmpty())
        lines.removeFirst();   // the picker's blank item
    return diagRelationships->addBox(name, lines, ItemType);
}

DiagramLink* TfrmRelationships::addOneToMany(DiagramBox* master, int masterLine, DiagramBox* detail, int detailLine,
                                             const LinkFlags& flags)
{
    DiagramLink* link = diagRelationships->addLink(master, masterLine, DiagramPointType::One, detail, detailLine,
                                                   DiagramPointType::Infinity);
    // Links are created nowhere else in this dialog, so each one gets an entry here. The address
    // is the key, hence entries have to go when their links go.
    m_flags.emplace_back(link, flags);
    return link;
}

TfrmRelationships::LinkFlags TfrmRelationships::flagsOf(const DiagramLink* link) const
{
    // A link without an entry counts as having all three flags off.
    for (const auto& [owner, flags] : m_flags)
        if (owner == link)
            return flags;
    return {};
}

DiagramLink* TfrmRelationships::AddLink(const TRelationship& ARel)
{
    // A relationship naming an object the project lacks draws nothing at all.
    if (!ObjectNames || !ObjectNames->contains(ARel.MasterTbl) || !ObjectNames->contains(ARel.DetailTbl))
        return nullptr;
    DiagramBox* master = AddTable(ARel.MasterTbl, itOriginal);
    // A table related to itself is drawn between two boxes: for Emp to Emp the main box is the
    // master and the second box the detail. Without the second box the link would start and end on
    // the same one.
    const bool self = ARel.DetailTbl.compare(ARel.MasterTbl, Qt::CaseInsensitive) == 0;
    DiagramBox* detail = AddTable(ARel.DetailTbl, self ? itDuplicate : itOriginal);
    // Checked after both calls, so a null result can still leave a newly added box in the diagram.
    if (!master || !detail)
        return nullptr;
    const QStringList masterFields = CommaTextToList(ARel.MasterFlds);
    const QStringList detailFields = CommaTextToList(ARel.DetailFlds);
    const LinkFlags flags{ARel.Integrity, ARel.Update, ARel.Delete};
    DiagramLink* last = nullptr;
    // The k-th master field is joined to the k-th detail field. A pair is skipped when either name
    // has no line in its box or the detail list is shorter (d is then -1), while the other pairs
    // are still drawn.
    for (int k = 0; k < masterFields.size(); ++k) {
        const int m = master->lineOf(masterFields.at(k));
        const int d = k < detailFields.size() ? detail->lineOf(detailFields.at(k)) : -1;
        if (m < 0 || d < 0)
            continue;
        const QList<DiagramLink*> existing = diagRelationships->linksBetween(master, detail);
        const bool drawn = std::any_of(existing.begin(), existing.end(), [&](const DiagramLink* link) {
            return link->isOneToMany() && link->beginLine() == m && link->endLine() == d;
        });
        // A pair that is already drawn ends the whole call, not just this pair. Loading the same
        // relationship twice therefore returns null the second time, at its first drawable pair.
        if (drawn)
            return last;
        last = addOneToMany(master, m, detail, d, flags);
    }
    return last;
}

void TfrmRelationships::GetRelationships(TRelationshipList& AList) const
{
    AList.clear();
    const QList<DiagramBox*> boxes = diagRelationships->boxes();
    // Visits both orders of two boxes, because either may be the master; the outer box is the
    // master here.
    for (DiagramBox* a : boxes)
        for (DiagramBox* b : boxes) {
            if (a == b)
                continue;
            // Starts at null for each ordered pair, so the first one-to-many link creates the
            // record and later ones extend its field lists. Links Id to OrderId and Line to
            // OrderLine give "Id","Line" and "OrderId","OrderLine" in one record.
            TRelationship* relationship = nullptr;
            for (DiagramLink* link : diagRelationships->linksBetween(a, b)) {
                if (!link->isOneToMany())
                    continue;
                const QString masterField = Quoted(a->lines().value(link->beginLine()));
                const QString detailField = Quoted(b->lines().value(link->endLine()));
                if (relationship) {
                    relationship->MasterFlds += QLatin1Char(',') + masterField;
                    relationship->DetailFlds += QLatin1Char(',') + detailField;
                    continue;
                }
                // The flags of the first link stand for the whole relationship. Links from one
                // AddLink call share the same flags; links drawn by hand have none.
                const LinkFlags flags = flagsOf(link);
                AList.push_back(std::make_unique<TRelationship>(
                    TRelationship{a->caption(), b->caption(), masterField, detailField, flags.Integrity, flags.Update,
                                  flags.Delete, 0}));
                // The pointer survives later growth of the list, because the record lives on the
                // heap and the vector moves only its owner.
                relationship = AList.back().get();
            }
        }
}

// ---------------------------------------------------------------- dragging

// An object without a box yet, or the dialog's own table once more.
bool TfrmRelationships::acceptsObjectDrop(const QString& name) const
{
    if (!FindTable(name, itOriginal))
        return true;
    return name == FTableName && !FindTable(name, itDuplicate);
}

bool TfrmRelationships::dropObject(const QString& name)
{
    // Decides between main and second box: the first drop of an object makes its main box, a
    // permitted further drop the second one. A null from AddTable is reported as a failed drop.
    if (!acceptsObjectDrop(name))
        return false;
    return AddTable(name, FindTable(name, itOriginal) ? itDuplicate : itOriginal) != nullptr;
}

// A link is drawn from the selected line to the line let go over, one-to-many
// and without flags, unless that very link is there already.
void TfrmRelationships::diagramLineDropped(DiagramBox* from, int fromLine, DiagramBox* to, int toLine)
{
    if (diagRelationships->selectedBox() != from || from->selectedLine() != fromLine)
        return;
    // A link between the two boxes that is not one-to-many also blocks the new one, whichever
    // lines it joins.
    const QList<DiagramLink*> existing = diagRelationships->linksBetween(from, to);
    for (const DiagramLink* link : existing)
        if (!link->isOneToMany() || (link->beginLine() == fromLine && link->endLine() == toLine))
            return;
    addOneToMany(from, fromLine, to, toLine, {});
}

// ---------------------------------------------------------------- delete and clear

void TfrmRelationships::miDeleteClick()
{
    Timer1->start();   // restarts a running timer
}

void TfrmRelationships::Timer1Timer()
{
    // The selection is read now, not when the command was given, so what is selected when the
    // timer fires is what goes.
    Timer1->stop();
    if (DiagramBox* box = diagRelationships->selectedBox())
        diagRelationships->removeBox(box);
    // Asked only after the box has been removed, so that no link pointer fetched before the
    // removal is used.
    if (DiagramLink* link = diagRelationships->selectedLink())
        diagRelationships->removeLink(link);
    // Flags of links that are gone must not pass to a new link at the same address.
    const QList<DiagramLink*> links = diagRelationships->links();
    // Only addresses are compared here and none is followed, so entries of links that no longer
    // exist do no harm. The cast is needed because the keys point to const links.
    m_flags.erase(std::remove_if(m_flags.begin(), m_flags.end(),
                                 [&links](const auto& f) { return !links.contains(const_cast<DiagramLink*>(f.first)); }),
                  m_flags.end());
    UpdateCommands();
}

void TfrmRelationships::miClearClick()
{
    diagRelationships->clearDiagram();
    // No link is left, so every entry goes; this is the full-clear counterpart of the tidying in
    // Timer1Timer.
    m_flags.clear();
    UpdateCommands();
}

void TfrmRelationships::UpdateCommands()
{
    miDelete->setEnabled(diagRelationships->selectedBox() || diagRelationships->selectedLink());
    miClear->setEnabled(!diagRelationships->boxes().isEmpty());
}

// ---------------------------------------------------------------- closing

void TfrmRelationships::done(int result)
{
    // Returning before the base call keeps the dialog open with its drawing intact. Cancel is not
    // checked, so the user can always leave that way.
    if (result == QDialog::Accepted && refuseTwiceDrawnRelationship())
        return;
    QDialog::done(result);
}

// A table's two boxes can each be joined to a third box (or to each other both
// ways): that draws one master and detail pair twice, which the project keeps once.
bool TfrmRelationships::refuseTwiceDrawnRelationship()
{
    TRelationshipList relationships;
    GetRelationships(relationships);
    // Compares each record with the earlier ones by name alone; fields and flags do not count. If
    // both Emp boxes are masters of Dept, two records Emp/Dept come back and the second is caught.
    // Dept as master of Emp is a different pair and passes.
    for (size_t i = 0; i < relationships.size(); ++i)
        for (size_t j = 0; j < i; ++j) {
            const TRelationship& a = *relationships[i];
            const TRelationship& b = *relationships[j];
            if (a.MasterTbl.compare(b.MasterTbl, Qt::CaseInsensitive) == 0
                && a.DetailTbl.compare(b.DetailTbl, Qt::CaseInsensitive) == 0) {
                // Both names go into one arg call, which fills the places in a single pass, so a
                // name that itself contains %2 is not replaced.
                Dialogs::ShowWarning(QStringLiteral("The relationship of \"%1\" (master) and \"%2\" (detail) is drawn "
                                                    "twice. Draw all its links between the same two boxes.")
                                         .arg(a.MasterTbl, a.DetailTbl));
                return true;
            }
        }
    return false;
}
