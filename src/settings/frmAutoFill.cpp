/*
 * Shows a two-column grid in a modal dialog, with a fixed target and a source picked from a list
 * on each row. The constructor builds the grid first, since the panels are wrapped around it, and
 * then lays out panels and buttons. The grid itself holds the data: AddRow writes the cells, Rows
 * hands the same rows back, and nothing is copied out when the dialog closes, so the caller has to
 * check the result of Execute before using them.
 */
#include "settings/frmAutoFill.h"

#include "app/MainHelpers.h"
#include "platform/Grid.h"
#include "platform/GridModel.h"
#include "platform/GridRow.h"
#include "settings/DialogParts.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QTreeView>
#include <QVBoxLayout>

const QString TfrmAutoFill::colTarget = QStringLiteral("colTarget");
const QString TfrmAutoFill::colSource = QStringLiteral("colSource");

namespace {
const int ClientWidth = 492;
const int ClientHeight = 346;
const int TargetWidth = 195;
const int SourceWidth = 219;
const QString Band = QStringLiteral("Fields");

// Both columns are pick lists that can be neither moved nor hidden, so the target always stands
// beside its source; only the editable flag sets them apart.
GridColumn pickColumn(const QString& id, const QString& caption, int width, bool editable)
{
    GridColumn column;
    column.id = id;
    column.caption = caption;
    column.bandId = Band;
    column.kind = GridColumnKind::PickList;
    column.width = ScaleDpi(width);
    column.editable = editable;
    column.movable = false;
    column.hideable = false;
    return column;
}
}

TfrmAutoFill::TfrmAutoFill(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmAutoFill");
    setWindowTitle("Select Fields to Auto-Fill");
    buildGrid();
    buildButtons();
    plAutoFill = PanelAround(tlAutoFill, "plAutoFill");
    Panel1 = PanelAround(plAutoFill, "Panel1");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Panel1, 1);
    layout->addWidget(DlgButtons);
    resize(ScaleDpi(ClientWidth), ScaleDpi(ClientHeight));
}

void TfrmAutoFill::buildGrid()
{
    tlAutoFill = new Grid;
    tlAutoFill->setObjectName("tlAutoFill");
    // The columns name this band as theirs, so it is added before them, though it is never shown.
    tlAutoFill->addBand(GridBand{Band, QString(), true});
    tlAutoFill->setBandsVisible(false);
    // The target is fixed by the caller; only the source is chosen here.
    tlAutoFill->addColumn(pickColumn(colTarget, "Target Field", TargetWidth, false));
    tlAutoFill->addColumn(pickColumn(colSource, "Source Field", SourceWidth, true));
    QTreeView* view = tlAutoFill->view();
    view->setRootIsDecorated(false);
    view->setItemsExpandable(false);
    view->setFrameShape(QFrame::NoFrame);
}

void TfrmAutoFill::buildButtons()
{
    DlgButtons = CreateDlgButtons(this);
}

void TfrmAutoFill::SetSourcePickList(const QStringList& items)
{
    tlAutoFill->setColumnItems(colSource, items);
}

GridRow* TfrmAutoFill::AddRow(const QString& target, const QString& source)
{
    GridRow* row = tlAutoFill->addRow();
    row->setCell(colTarget, target);
    row->setCell(colSource, source);
    return row;
}

QList<GridRow*> TfrmAutoFill::Rows() const
{
    return tlAutoFill->topLevelRows();
}

void TfrmAutoFill::SetColumnCaption(const QString& columnId, const QString& caption)
{
    GridModel* model = tlAutoFill->model();
    const int logical = model->logicalIndex(columnId);
    // An unknown column id changes nothing here, and ColumnCaption answers it with an empty text.
    if (logical < 0)
        return;
    model->column(logical).caption = caption;
    // The caption is changed directly in the model's column, so the view has to be told or it
    // would go on showing the old header.
    emit model->headerDataChanged(Qt::Horizontal, logical, logical);
}

QString TfrmAutoFill::ColumnCaption(const QString& columnId) const
{
    const GridModel* model = tlAutoFill->model();
    const int logical = model->logicalIndex(columnId);
    return logical < 0 ? QString() : model->headerData(logical, Qt::Horizontal).toString();
}

bool TfrmAutoFill::Execute()
{
    CentreOnMainForm(this);
    return exec() == QDialog::Accepted;
}

void TfrmAutoFill::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The columns are fitted once the dialog is shown and again at each resize, so they follow the
    // width it really has.
    tlAutoFill->autoWidth();
}

void TfrmAutoFill::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    tlAutoFill->autoWidth();
}
