/*
 * Lets the user write a filter by hand or build it by dragging fields from a tree into the text.
 * The tree is filled from the model each time the program shows the dialog, using the table name
 * set beforehand. A drag carries the dialog's id with the field name; the memo offers its drag
 * events to the form first and handles them itself when the form declines. On a drop the form
 * quotes the name for the database and, at the start of the text, for the generated code's
 * language too.
 */
#include "objects/SQLBuilderForm.h"

#include "app/Globals.h"
#include "app/ImageLists.h"
#include "app/MainForm.h"
#include "model/KWDDatabase.h"
#include "model/KWDField.h"
#include "model/KWDFields.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "platform/FormPlacement.h"
#include "workspace/DatabaseKinds.h"

#include <QDialogButtonBox>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTextCursor>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <optional>

namespace {

const QString PlacementKey = QStringLiteral("FilterEditorForm");
// A field dragged from this dialog's tree: the payload is "<dialog id>\n<field name>".
const QString FieldMimeType = QStringLiteral("application/x-vexlon-filter-field");

// The field tree: only field nodes drag, and what they carry names the
// dialog they come from, so drops from elsewhere are told apart.
class FieldTree : public QTreeWidget
{
public:
    explicit FieldTree(QWidget* parent) : QTreeWidget(parent) {}

protected:
    QStringList mimeTypes() const override { return {FieldMimeType}; }
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override
    {
        // The root item has no parent and stands for the table, not a field. Returning null keeps
        // the view from starting a drag.
        if (items.isEmpty() || !items.first()->parent())
            return nullptr;
        auto* data = new QMimeData;
        data->setData(FieldMimeType, (dialogId() + QLatin1Char('\n') + items.first()->text(0)).toUtf8());
        return data;
    }

public:
    // The window's address in hexadecimal tells dialogs of this process apart while they exist. It
    // has no meaning beyond that, so it must not be stored.
    QString dialogId() const { return QString::number(quintptr(window()), 16); }
};

// The filter text: Enter belongs to the dialog (OK), drags go to the form.
class WhereMemo : public QPlainTextEdit
{
public:
    WhereMemo(TSQLBuilderForm* form, QWidget* parent) : QPlainTextEdit(parent), m_form(form) {}

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
            // An ignored key event goes on to the parent widgets and so reaches the dialog, which
            // presses its default button. With Shift or Ctrl held the key stays with the editor.
            event->ignore();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        // False means the drag carries no field of this dialog; the editor's own handling then
        // keeps ordinary text drags working.
        if (!m_form->mmWhereDragOver(event))
            QPlainTextEdit::dragEnterEvent(event);
    }
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        if (!m_form->mmWhereDragOver(event))
            QPlainTextEdit::dragMoveEvent(event);
    }
    void dropEvent(QDropEvent* event) override
    {
        if (!m_form->mmWhereDragDrop(event))
            QPlainTextEdit::dropEvent(event);
    }

private:
    TSQLBuilderForm* m_form;
};

} // namespace

TSQLBuilderForm::TSQLBuilderForm(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SQLBuilderForm"));
    setWindowTitle(QStringLiteral("Filter Editor"));
    auto* layout = new QVBoxLayout(this);
    auto* splitter = new QSplitter(this);
    auto* tree = new FieldTree(splitter);
    // The member is typed as a plain QTreeWidget, but isFieldDrag casts it back to FieldTree, so
    // it must always point to one.
    tlWhereFlds = tree;
    tlWhereFlds->setObjectName(QStringLiteral("tlWhereFlds"));
    tlWhereFlds->setHeaderHidden(true);
    tlWhereFlds->setDragEnabled(true);
    tlWhereFlds->setDragDropMode(QAbstractItemView::DragOnly);
    tlWhereFlds->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* right = new QWidget(splitter);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    mmWhere = new WhereMemo(this, right);
    mmWhere->setObjectName(QStringLiteral("mmWhere"));
    mmWhere->setFont(QFont(QStringLiteral("Courier New")));
    mmWhere->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lbNote = new QLabel(right);
    lbNote->setObjectName(QStringLiteral("lbNote"));
    lbNote->setWordWrap(true);
    rightLayout->addWidget(mmWhere);
    rightLayout->addWidget(lbNote);
    // Index 1 is the text side: it takes the extra width when the dialog grows, while the tree has
    // no stretch of its own.
    splitter->setStretchFactor(1, 2);
    layout->addWidget(splitter);
    DialogBtns = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(DialogBtns);
    connect(DialogBtns, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(DialogBtns, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setMinimumSize(400, 300);   // the smallest size the panes stay usable at
    resize(560, 380);
    FormCreate();
    // Comes after the default size is set, so that a stored placement can replace it.
    FormPlacement::Restore(this, PlacementKey);
}

TSQLBuilderForm::~TSQLBuilderForm() = default;

void TSQLBuilderForm::FormCreate()
{
    lbNote->setText(QStringLiteral("Filter must be a valid DOUBLE QUOTED STRING that can be concatenated into a SQL string\n"
                                   "e.g. \"State = 'CA'\""));
    tlWhereFlds->setIconSize(QSize(ImageLists::ImageSize, ImageLists::ImageSize));
}

bool TSQLBuilderForm::Execute()
{
    return exec() == QDialog::Accepted;
}

void TSQLBuilderForm::done(int result)
{
    // Accepting, rejecting and closing the dialog all end in done, so the placement is kept
    // whichever way the user leaves.
    FormPlacement::Save(this, PlacementKey);
    QDialog::done(result);
}

void TSQLBuilderForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored. Filling the tree on those would rebuild it and move the focus while the user is
    // working.
    if (!event->spontaneous())
        FormShow();
}

void TSQLBuilderForm::FormShow()
{
    if (!ObjectNames)
        return;
    ObjectNames->sort();
    // An unknown table name leaves the tree as it is, since this check comes before the clearing.
    if (!ObjectNames->contains(TableName))
        return;
    tlWhereFlds->clear();
    // Optional because the guard can only be made when there is a main form. Declared at function
    // level, it lasts until the fields have been read.
    std::optional<BookmarkGuard> bookmark;
    if (MainForm)
        bookmark.emplace(*MainForm);
    auto* root = new QTreeWidgetItem(tlWhereFlds, {TableName});
    // The drag flag is left out here and given to the field nodes below, so the table's own node
    // can't be dragged.
    root->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    const _KWDDatabasePtr database = ModelProject ? ModelProject->Get_Database() : nullptr;
    const _KWDTablePtr table = database ? database->Get_Table(QVariant(TableName)) : nullptr;
    if (table) {
        const QString type = table->Get_TableType();
        if (type == QLatin1String("TABLE"))
            root->setIcon(0, ImageLists::mainImage(ImageLists::TableImage));
        else if (type == QLatin1String("VIEW"))
            root->setIcon(0, ImageLists::mainImage(ImageLists::ViewImage));
        const _KWDFieldsPtr fields = table->Get_Fields();
        for (int i = 1; fields && i <= fields->Get_Count(); ++i) {
            // The number is the field's place in the collection, counted from 1, while the table
            // above is fetched by its name.
            const _KWDFieldPtr field = fields->Get_Item(QVariant(i));
            if (!field || !field->Get_FieldSupported())
                continue;
            auto* node = new QTreeWidgetItem(root, {field->Get_FieldName()});
            node->setIcon(0, ImageLists::mainImage(ImageLists::FieldImage));
            node->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        }
    }
    tlWhereFlds->expandAll();
    mmWhere->setFocus();
}

int TSQLBuilderForm::CharPosInMemo(QPlainTextEdit* aMemo, int X, int Y)
{
    return aMemo->cursorForPosition(QPoint(X, Y)).position();
}

QString TSQLBuilderForm::DroppedFieldText(const QString& FieldName, const QString& QuoteStart, const QString& QuoteEnd,
                                          bool AtStart, const QString& CodeLanguage)
{
    QString text = DatabaseKinds::QuoteName(FieldName, QuoteStart, QuoteEnd);
    // Past the start the text is taken to be inside the string literal already, so only the
    // database's quotes are added. With "[" and "]" the field Order Date gives [Order Date] there,
    // and "[Order Date]" with double quotes around it at the start.
    if (!AtStart)
        return text;
    const QChar quote(QLatin1Char('"'));
    if (CodeLanguage == QLatin1String("C#"))
        // A backslash in a C# literal escapes the next character, so it is
        // doubled before the quotes get theirs.
        text.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(quote, QLatin1String("\\\""));
    else
        text.replace(quote, QLatin1String("\"\""));
    return quote + text + quote;
}

bool TSQLBuilderForm::isFieldDrag(const QDropEvent* event) const
{
    const QMimeData* data = event->mimeData();
    if (!data || !data->hasFormat(FieldMimeType))
        return false;
    const QString payload = QString::fromUtf8(data->data(FieldMimeType));
    // The cast relies on the constructor having made the tree a FieldTree. A field dragged from a
    // second open filter dialog has the right format but another id, and is refused.
    return payload.section(QLatin1Char('\n'), 0, 0) == static_cast<FieldTree*>(tlWhereFlds)->dialogId();
}

// Only fields of this dialog's tree are taken; the caret follows the mouse.
bool TSQLBuilderForm::mmWhereDragOver(QDragMoveEvent* event)
{
    if (!isFieldDrag(event))
        return false;
    event->acceptProposedAction();
    mmWhere->setFocus();
    // Moving the caret along shows where the field would land. The point is in viewport
    // coordinates, as cursorForPosition expects.
    mmWhere->setTextCursor(mmWhere->cursorForPosition(event->position().toPoint()));
    return true;
}

bool TSQLBuilderForm::mmWhereDragDrop(QDropEvent* event)
{
    if (!isFieldDrag(event))
        return false;
    // Takes everything after the first line break, so a field name that itself contains one stays
    // whole.
    const QString fieldName = QString::fromUtf8(event->mimeData()->data(FieldMimeType)).section(QLatin1Char('\n'), 1);
    // Reported as handled although nothing is inserted, which keeps the editor from processing the
    // drop itself.
    if (fieldName.isEmpty())
        return true;
    event->acceptProposedAction();
    QString quoteStart;
    QString quoteEnd;
    // Without a main form both quote strings stay empty.
    if (MainForm)
        MainForm->GetSQLQuote(quoteStart, quoteEnd);
    const QPoint point = event->position().toPoint();
    QTextCursor cursor = mmWhere->cursorForPosition(point);
    const int position = CharPosInMemo(mmWhere, point.x(), point.y());
    const QString language = ModelProject ? ModelProject->Get_CodeLanguage() : QString();
    // Position 0 counts as the start even when text already follows. Inserting moves this cursor
    // behind the new text, and the next line puts the visible caret there.
    cursor.insertText(DroppedFieldText(fieldName, quoteStart, quoteEnd, position == 0, language));
    mmWhere->setTextCursor(cursor);
    return true;
}
