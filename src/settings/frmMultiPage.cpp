/*
 * Shows a modal grid of page captions, with one row per label, in which only the caption column
 * can be edited. The constructor builds the grid, its panel and the buttons at a fixed size.
 * SetLabels must fill the grid before Execute shows it, and Labels then reads the captions back.
 * The grid itself holds the labels, with no second copy in the dialog.
 */
#include "settings/frmMultiPage.h"

#include "app/ImageLists.h"
#include "app/MainHelpers.h"
#include "platform/Grid.h"
#include "settings/DialogParts.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QVBoxLayout>

namespace {
const int ClientWidth = 392;
const int ClientHeight = 246;
const QString PageColumn = QStringLiteral("colPage");
const QString CaptionColumn = QStringLiteral("colCaption");
}

TfrmMultiPage::TfrmMultiPage(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMultiPage"));
    setWindowTitle(QStringLiteral("Multi-Page"));
    tlCaption = new Grid;
    tlCaption->setObjectName(QStringLiteral("tlCaption"));
    tlCaption->addBand({QStringLiteral("Pages"), QString(), false});
    GridColumn page = GridColumn::make(PageColumn, QStringLiteral("Page"), QStringLiteral("Pages"),
                                       GridColumnKind::Text, ScaleDpi(92));
    // The page number is made from the row's position and is not read back, so the user may not
    // change it.
    page.editable = false;
    tlCaption->addColumn(page);
    tlCaption->addColumn(GridColumn::make(CaptionColumn, QStringLiteral("Caption"), QStringLiteral("Pages"),
                                          GridColumnKind::Text, ScaleDpi(316)));
    tlCaption->setRootDecorated(false);
    plCaption = PanelAround(tlCaption, QStringLiteral("plCaption"));
    DlgButtons = CreateDlgButtons(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(plCaption, 1);
    layout->addWidget(DlgButtons);
    setFixedSize(ScaleDpi(ClientWidth), ScaleDpi(ClientHeight));
}

void TfrmMultiPage::SetLabels(const QStringList& labels)
{
    // Old rows go first, so a second call replaces the list rather than adding to it. The labels
    // {"A", "B"} give the rows "1 A" and "2 B", and an empty list leaves no row.
    tlCaption->clearRows();
    for (int i = 0; i < labels.size(); ++i) {
        GridRow* row = tlCaption->addRow();
        row->setImage(ImageLists::mainImage(0));
        row->setCell(PageColumn, QString::number(i + 1));
        row->setCell(CaptionColumn, labels.at(i));
    }
}

QStringList TfrmMultiPage::Labels() const
{
    QStringList labels;
    for (const GridRow* row : tlCaption->topLevelRows())
        labels << row->cell(CaptionColumn);
    return labels;
}

// Labels reads the grid however the dialog was closed, so the caller must test this result before
// taking over the captions.
bool TfrmMultiPage::Execute()
{
    CentreOnMainForm(this);
    return exec() == QDialog::Accepted;
}
