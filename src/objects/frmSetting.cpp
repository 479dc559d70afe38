/*
 * Fills one property grid from a settings document, XML nodes, language files or a pair of table
 * rows, and checks the input before OK may close the dialog. A document is first read and planned,
 * and the grid is cleared after that, so a rejected document changes nothing. The window title
 * steers the dialog: it picks the closing check and turns on the field matching between the two
 * table rows. The Load methods clear the grid and null both table row pointers, so code that uses
 * those pointers tests them first. Grid edits pass through one lambda to the table handlers or to
 * the tick handler.
 */
#include "objects/frmSetting.h"

#include "app/Globals.h"
#include "app/ImageLists.h"
#include "app/MainForm.h"
#include "app/MainHelpers.h"
#include "app/MainTypes.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "objects/SettingValues.h"
#include "platform/CommaText.h"
#include "platform/Dialogs.h"
#include "platform/VerticalGrid.h"
#include "settings/DialogParts.h"
#include "xmlbinding/EXMLFileError.h"
#include "xmlbinding/XMLFile.h"
#include "xmlbinding/lang/XMLQvlanguageType.h"
#include "xmlbinding/qvsetting/XMLQvsettingType.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHash>
#include <QSet>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <climits>
#include <vector>

// Does not own the dialog: SettingDialogScope holds it in a unique_ptr and sets this pointer for
// its own lifetime.
TfrmSetting* frmSetting = nullptr;

namespace {

const int ClientWidth = 492;
const int ClientHeight = 466;
const int SearchPaneHeight = 29;
// SetRowImage keeps the image number under this role and RowImage reads it back, because an icon
// alone cannot tell a ticked row from an unticked one.
const int ImageRole = Qt::UserRole + 41;

// Both captions are compared with the window title, case included, so a caller has to set exactly
// this text to get the field matching and the table checks.
const QString CopyFieldSettingsCaption = QStringLiteral("Copy Field Settings");
const QString CopyTableSettingsCaption = QStringLiteral("Copy Table Settings");

// A setting or section name must be usable as a row name.
bool IsValidIdent(const QString& Name)
{
    // "Fld_1" passes; "1Fld", "my-field" and an empty name do not.
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return ident.match(Name).hasMatch();
}

// "hidden" hides unless it reads "0" or "False" (any case); empty hides too.
bool IsHidden(const TXMLSettingType& Setting)
{
    if (!Setting.HasAttribute(QStringLiteral("hidden")))
        return false;
    const QString hidden = Setting.AttributeText(QStringLiteral("hidden"));
    return hidden != QLatin1String("0") && hidden.compare(QLatin1String("False"), Qt::CaseInsensitive) != 0;
}

// The rows a document makes, in order, after the skipping rules: sections
// whose name is already a row's name, hidden settings and repeated ids drop
// out. Worked out before the grid changes, so a bad document leaves it as it was.
struct PlannedSection
{
    // The name as the document spells it: the caption of the category row, and the section under
    // which fillValue looks up the values.
    QString name;
    QString rowName;   // category row (several sections only)
    std::vector<TXMLSettingType> settings;
};

QString NamingError(const QString& Source, const QString& What, const QString& Name)
{
    return QStringLiteral("%1: %2 \"%3\" cannot name a row (letters, digits and \"_\" only, not starting with a digit).")
        .arg(Source, What, Name);
}

// The limits are read here for their exception alone and the results dropped. A malformed limit
// thus surfaces as an EXMLFileError naming its source while the grid is still untouched;
// addSettingRow reads the same limits after the old rows are gone.
void CheckLimits(const TXMLSettingType& Setting, const QString& Source)
{
    try {
        if (Setting.HasMin())
            Setting.Get_Min();
        if (Setting.HasMax())
            Setting.Get_Max();
    } catch (const std::invalid_argument& error) {
        throw EXMLFileError(Source, Source + QStringLiteral(": ") + QString::fromUtf8(error.what()));
    }
}

std::vector<PlannedSection> PlanRows(const TXMLQvsettingType& Document, const QString& Source)
{
    // A single section gets no category row, so its name is neither checked nor reserved, and a
    // setting may have the same name as its section.
    const bool categories = Document.Count() > 1;
    QSet<QString> names;   // lower case: row names ignore case
    std::vector<PlannedSection> plan;
    for (int s = 0; s < Document.Count(); ++s) {
        const TXMLSectionType section = Document.Get_Section(s);
        PlannedSection planned;
        planned.name = section.Get_Name();
        // Section rows and setting rows share one set of names, so a section is also dropped when
        // its name equals an id taken by an earlier section.
        if (names.contains(planned.name.toLower()))
            continue;
        if (categories) {
            planned.rowName = QString(planned.name).remove(QLatin1Char('-')).remove(QLatin1Char(' '));
            if (!IsValidIdent(planned.rowName))
                throw EXMLFileError(Source, NamingError(Source, QStringLiteral("the section"), planned.name));
            // The order of the sections matters. "A-B" before "AB" reserves "ab", and the second
            // section is skipped above by its own name. "AB" before "A-B" lets "a-b" through that
            // test, but its row name "AB" is taken, and the document is rejected here.
            if (names.contains(planned.rowName.toLower()))
                throw EXMLFileError(Source, QStringLiteral("%1: the section \"%2\" names a row that exists already.")
                                                .arg(Source, planned.name));
            names.insert(planned.rowName.toLower());
        }
        for (int i = 0; i < section.Count(); ++i) {
            const TXMLSettingType setting = section.Get_Setting(i);
            const QString id = setting.Get_Id();
            // Tested before the id is checked or reserved: a hidden setting with an unusable id
            // does no harm, and a later visible setting with the same id still gets its row.
            if (IsHidden(setting) || names.contains(id.toLower()))
                continue;
            if (!IsValidIdent(id))
                throw EXMLFileError(Source, NamingError(Source, QStringLiteral("the setting id"), id));
            CheckLimits(setting, Source);
            names.insert(id.toLower());
            planned.settings.push_back(setting);
        }
        // A section whose settings all dropped out is planned too; in a document of several
        // sections it shows as a category without rows.
        plan.push_back(std::move(planned));
    }
    return plan;
}

TXMLQvsettingType OpenDocument(const QString& FileName, QString& Source)
{
    // Leading blanks and letter case do not matter for telling document text from a file name.
    // Source becomes the name that error messages show, so that a whole document is not quoted in
    // them.
    if (FileName.trimmed().startsWith(QLatin1String("<?xml"), Qt::CaseInsensitive)) {
        Source = QStringLiteral("The settings document");
        return GetQvsetting(ParseXMLText(FileName, Source), Source);
    }
    Source = FileName;
    return LoadQvsetting(FileName);
}

// Lets the application's style paint its own check box indicator, so the tick images look like the
// check boxes elsewhere. The one-pixel inset leaves a transparent margin.
QIcon CheckBoxImage(bool checked)
{
    QPixmap pixmap(ImageLists::ImageSize, ImageLists::ImageSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QStyleOptionButton option;
    option.rect = QRect(1, 1, ImageLists::ImageSize - 2, ImageLists::ImageSize - 2);
    option.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
    QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter);
    return QIcon(pixmap);
}

QIcon LanguageImage()
{
    // The coordinates below are fixed and not derived from ImageSize: the circle runs from 1.5 to
    // 14.5 and fits a 16-pixel image. A different image size would need new numbers.
    QPixmap pixmap(ImageLists::ImageSize, ImageLists::ImageSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0x1f, 0x5f, 0xa8));
    painter.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    painter.drawEllipse(QRectF(5.5, 1.5, 5, 13));
    painter.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
    return QIcon(pixmap);
}

// The table names a pick list offers: what the row shows, text compared without case.
int IndexOfText(const QStringList& items, const QString& text)
{
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The callers skip entry 0, by mid(1) or by asking for an index above 0, so the first entry has to
// stay one that is not a field. The branch without a table adds a blank entry for that place.
QStringList FieldNames(const QString& TableName)
{
    TFieldStrings fields;
    if (MainForm && !TableName.isEmpty())
        MainForm->GetFld(TableName, fields, nullptr);
    else
        fields.Add(QString(), 0);
    return fields.Names();
}

} // namespace

// ---------------------------------------------------------------- creation

TfrmSetting::TfrmSetting(QWidget* parent, bool ShowSearch) : QDialog(parent), FShowSearch(ShowSearch)
{
    setObjectName(QStringLiteral("frmSetting"));
    // The starting topic; LoadFromNodes and LoadFromFiles replace it with their own, and SetHelp
    // can do so too.
    FHelp = QStringLiteral("tools.htm#copy");

    spSearch = new QWidget;
    spSearch->setObjectName(QStringLiteral("spSearch"));
    spSearch->setFixedHeight(ScaleDpi(SearchPaneHeight));
    Label1 = new QLabel(QStringLiteral("Search"));
    Label1->setObjectName(QStringLiteral("Label1"));
    edSearch = new QLineEdit;
    edSearch->setObjectName(QStringLiteral("edSearch"));
    btnClear = new QPushButton(QStringLiteral("Clear"));
    btnClear->setObjectName(QStringLiteral("btnClear"));
    // Nothing to clear yet; Timer1Timer switches the button on and off with the search text.
    btnClear->setEnabled(false);
    auto* searchLayout = new QHBoxLayout(spSearch);
    searchLayout->setContentsMargins(4, 2, 4, 2);
    searchLayout->addWidget(Label1);
    searchLayout->addWidget(edSearch, 1);
    searchLayout->addWidget(btnClear);

    vgSetting = new VerticalGrid;
    vgSetting->setObjectName(QStringLiteral("vgSetting"));
    vgSetting->header()->resizeSection(0, ScaleDpi(200));
    vgSetting->header()->setMinimumSectionSize(ScaleDpi(100));
    vgSetting->setIconSize(QSize(ImageLists::ImageSize, ImageLists::ImageSize));
    spSetting = PanelAround(vgSetting, QStringLiteral("spSetting"));

    splSetting = new QSplitter(Qt::Vertical);
    splSetting->setObjectName(QStringLiteral("splSetting"));
    splSetting->setChildrenCollapsible(false);
    splSetting->addWidget(spSearch);
    splSetting->addWidget(spSetting);
    splSetting->setStretchFactor(1, 1);
    // Handle 1 lies between the two panes. The search pane has a fixed height, so there is nothing
    // to drag.
    splSetting->handle(1)->setEnabled(false);
    // Only a dialog that asks for it searches (Advanced Settings).
    spSearch->setVisible(ShowSearch);

    DlgButtons = CreateDlgButtons(this);
    DlgButtons->addButton(QDialogButtonBox::Help)->setText(QStringLiteral("Help"));
    connect(DlgButtons, &QDialogButtonBox::helpRequested, this, [this] { DlgButtonsClickHelp(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splSetting, 1);
    layout->addWidget(DlgButtons);
    resize(ScaleDpi(ClientWidth), ScaleDpi(ClientHeight));

    // Single-shot, so one pause in typing gives one filter run; edSearchChange restarts the 200 ms
    // with each change of the text.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(200);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    connect(edSearch, &QLineEdit::textChanged, this, [this] { edSearchChange(); });
    connect(btnClear, &QPushButton::clicked, this, [this] { btnClearClick(); });
    // The table rows are recognised by pointer. After a Load method both pointers are null, so the
    // setting rows fall through to the tick handler.
    connect(vgSetting, &VerticalGrid::valueChanged, this, [this](VerticalGridRow* row) {
        if (row == rSourceTable)
            rSourceTableEditPropertiesEditValueChanged();
        else if (row == rTargetTable)
            rTargetTableEditPropertiesEditValueChanged();
        else
            vgSettingEditValueChanged(row);
    });
    connect(vgSetting, &VerticalGrid::captionImageClicked, this,
            [this](VerticalGridRow* row) { vgSettingCaptionImageClick(row); });

    createTableRows();
}

TfrmSetting::~TfrmSetting() = default;

void TfrmSetting::createTableRows()
{
    // The source row has to come first: TargetFieldRows takes every top-level row below
    // rTargetTable as a field row, and a source row down there would be removed with them when the
    // target changes.
    rSourceTable = vgSetting->addRow(nullptr, QStringLiteral("rSourceTable"), QStringLiteral("Source table"),
                                     VgEditor::PickList);
    rTargetTable = vgSetting->addRow(nullptr, QStringLiteral("rTargetTable"), QStringLiteral("Target table"),
                                     VgEditor::PickList);
    for (VerticalGridRow* row : {rSourceTable, rTargetTable}) {
        SetRowImage(row, ImageTable);
        row->setClearsOnDelete(true);
    }
}

bool TfrmSetting::Execute()
{
    CentreOnMainForm(this);
    // OK reaches accept(), which runs the closing check first, so true also means that the check
    // for this title has passed.
    return exec() == QDialog::Accepted;
}

// ---------------------------------------------------------------- images

QIcon TfrmSetting::ImageOf(int Index)
{
    // Shared by all dialogs and kept until the program ends, so each image is made once. An
    // unknown number gives an empty icon, which is cached as well. A check box image keeps the
    // look of the style that was active when it was first asked for.
    static QHash<int, QIcon> images;
    auto found = images.constFind(Index);
    if (found != images.constEnd())
        return *found;
    QIcon image;
    switch (Index) {
    case ImageUnticked:
        image = CheckBoxImage(false);
        break;
    case ImageTicked:
        image = CheckBoxImage(true);
        break;
    case ImageField:
        image = ImageLists::mainImage(ImageLists::FieldImage);
        break;
    case ImageTable:
        image = ImageLists::mainImage(ImageLists::TableImage);
        break;
    case ImageLanguage:
        image = LanguageImage();
        break;
    default:
        break;
    }
    images.insert(Index, image);
    return image;
}

int TfrmSetting::RowImage(const VerticalGridRow* Row)
{
    // A row without a stored number must give -1 and not 0, because 0 is ImageUnticked and the row
    // would then count as one that can be ticked.
    const QVariant index = Row ? Row->QTreeWidgetItem::data(0, ImageRole) : QVariant();
    return index.isValid() ? index.toInt() : -1;
}

void TfrmSetting::SetRowImage(VerticalGridRow* Row, int Index)
{
    if (!Row)
        return;
    // Number and icon are set together. Changing the caption image alone would leave RowImage
    // reporting the old state to the closing checks and to the callers.
    Row->setData(0, ImageRole, Index);
    Row->setCaptionImage(ImageOf(Index));
}

// ---------------------------------------------------------------- loading

void TfrmSetting::LoadFromFile(const QString& FileName, bool UseCheckbox)
{
    QString source;
    // Reading and planning come before clearRows: an EXMLFileError from either leaves the old rows
    // and the table row pointers as they were.
    const TXMLQvsettingType document = OpenDocument(FileName, source);
    const std::vector<PlannedSection> plan = PlanRows(document, source);
    // Must be the same test as in PlanRows, on the document and not on the plan. If one of two
    // sections is dropped, the plan holds one, yet its row name was made for a category.
    const bool categories = document.Count() > 1;
    vgSetting->beginUpdate();
    vgSetting->clearRows();
    // clearRows takes the table rows away too; null pointers make the handlers and checkCopyTables
    // return early instead of using them.
    rSourceTable = nullptr;
    rTargetTable = nullptr;
    for (const PlannedSection& section : plan) {
        VerticalGridRow* category = categories ? vgSetting->addCategory(section.rowName, section.name) : nullptr;
        for (const TXMLSettingType& setting : section.settings) {
            VerticalGridRow* row = addSettingRow(category, setting, UseCheckbox);
            fillValue(row, section.name, setting);
        }
    }
    vgSetting->endUpdate();
    // Set after the filling: on a fresh dialog the mode is still false while fillValue runs, so a
    // value change reported then does not tick a row that has to start unticked.
    FCheckboxMode = UseCheckbox;
}

VerticalGridRow* TfrmSetting::addSettingRow(VerticalGridRow* Category, const TXMLSettingType& Setting,
                                            bool UseCheckbox)
{
    const TSettingKind kind = SettingKindOf(Setting.Get_Type());
    const QStringList options = CommaTextToList(Setting.Get_Options());
    VgEditor editor = VgEditor::Text;
    int tag = RowTagOther;
    // Options win over the type: a Boolean with the options "Yes,No" becomes a pick list tagged
    // RowTagOther, and fillValue then leaves its value unconverted.
    if (!Setting.Get_Options().isEmpty()) {
        editor = VgEditor::PickList;
    } else if (kind == TSettingKind::Boolean) {
        // In check-box mode the caption image already says whether the setting is to be applied. A
        // list of "True" and "False" keeps the value apart from that tick.
        editor = UseCheckbox ? VgEditor::PickList : VgEditor::Check;
        tag = RowTagBoolean;
    } else if (kind == TSettingKind::Integer) {
        editor = VgEditor::Spin;
        tag = RowTagInteger;
    } else if (kind == TSettingKind::Font) {
        editor = VgEditor::Font;
    } else if (kind == TSettingKind::Image) {
        tag = RowTagImage;
    }
    VerticalGridRow* row = vgSetting->addRow(Category, Setting.Get_Id(), Setting.Get_Name(), editor);
    row->setTag(tag);
    row->setClearsOnDelete(true);
    if (editor == VgEditor::PickList)
        row->setItems(Setting.Get_Options().isEmpty() ? QStringList{QStringLiteral("True"), QStringLiteral("False")}
                                                      : options);
    if (editor == VgEditor::Check)
        row->setNullCheck(VgNullCheck::Unchecked);
    if (editor == VgEditor::Spin) {
        // Fractional limits are rounded inwards, so that the whole numbers on offer stay within
        // them: 0.5 to 9.7 gives 1 to 9. A minimum below INT_MIN or a maximum above INT_MAX is
        // clamped first, since casting such a double to int is undefined.
        if (Setting.HasMin())
            row->setMinimum(int(std::max<double>(INT_MIN, std::ceil(Setting.Get_Min()))));
        if (Setting.HasMax())
            row->setMaximum(int(std::min<double>(INT_MAX, std::floor(Setting.Get_Max()))));
    }
    // Without check-box mode these rows get no image, RowImage gives -1, and clicks and edits
    // leave them alone.
    if (UseCheckbox)
        SetRowImage(row, ImageUnticked);
    return row;
}

void TfrmSetting::fillValue(VerticalGridRow* Row, const QString& Section, const TXMLSettingType& Setting)
{
    // Without an open project there are no project settings to show.
    const _KWDPtr root = ModelRoot && ModelRoot->Get_HasProject() ? ModelRoot : nullptr;
    // No value leaves the row null, which differs from a row holding an empty value.
    const std::optional<QVariant> value = SettingValueOf(Section, Setting, root);
    if (!value)
        return;
    // Booleans of these two sections pass through bool and back, so the row shows the spelling of
    // TrueFalseText whatever spelling was stored. The section names are compared with case.
    const bool projectSection = Section == QLatin1String("Locale") || Section == QLatin1String("Project");
    if (Row->tag() == RowTagBoolean && projectSection)
        Row->setValue(TrueFalseText(TrueFalseToBool(value->toString())));
    else
        Row->setValue(*value);
}

void TfrmSetting::LoadFromNodes(const QDomNodeList& NodeList)
{
    FHelp = QStringLiteral("aspsetup.htm#audit");
    const QString tableName = ModelProject ? ModelProject->Get_AuditTrailTable() : QString();
    // Read once for the whole list, as the node rows share the same table.
    const QStringList fields = tableName.isEmpty() ? QStringList() : FieldNames(tableName);
    vgSetting->beginUpdate();
    vgSetting->clearRows();
    rSourceTable = nullptr;
    rTargetTable = nullptr;
    FCheckboxMode = false;
    for (int i = 0; i < NodeList.count(); ++i) {
        const QDomElement node = NodeList.at(i).toElement();
        // toElement gives a null element for comments and text between the elements; those make no
        // row.
        if (node.isNull())
            continue;
        const QString id = node.attribute(QStringLiteral("id"));
        VerticalGridRow* row = vgSetting->addRow(nullptr, id, node.attribute(QStringLiteral("desc")),
                                                 tableName.isEmpty() ? VgEditor::Text : VgEditor::EditablePickList);
        SetRowImage(row, ImageField);
        row->setClearsOnDelete(true);
        const QString stored = ModelRoot ? ModelRoot->GetSetting(id).toString() : QString();
        // Without an audit trail table there is no list to check against, so the stored name is
        // shown as it is.
        if (tableName.isEmpty()) {
            if (!stored.isEmpty())
                row->setValue(stored);
            continue;
        }
        row->setItems(fields);
        // A name the table lacks shows empty; the caller's OK stores the empty row.
        const int index = IndexOfText(fields, stored);
        // Index 0 is the entry that is not a field, so an empty stored name leaves the row null.
        // The value comes from the list, not from the setting: a stored "userid" shows as "UserID"
        // if the table spells it so.
        if (index > 0)
            row->setValue(fields.at(index));
    }
    vgSetting->endUpdate();
}

void TfrmSetting::LoadFromFiles(const QList<TLangProp>& Files)
{
    FHelp = QStringLiteral("tools.htm#lang");
    vgSetting->beginUpdate();
    vgSetting->clearRows();
    rSourceTable = nullptr;
    rTargetTable = nullptr;
    FCheckboxMode = false;
    for (int i = 0; i < Files.size(); ++i) {
        QString name;
        try {
            name = LoadQvlanguage(AppFolder + QStringLiteral("languages/") + Files.at(i).XmlFile).Get_Name();
        } catch (const EXMLFileError&) {
            // The index is not closed up after a skipped file: if the second of three files cannot
            // be read, the rows are "_0" and "_2", and each name still leads back to its entry in
            // Files.
            continue;
        }
        VerticalGridRow* row = vgSetting->addRow(nullptr, QStringLiteral("_%1").arg(i), name, VgEditor::Check);
        SetRowImage(row, ImageLanguage);
        row->setNullCheck(VgNullCheck::Unchecked);
        row->setValue(Files.at(i).Selected);
    }
    vgSetting->endUpdate();
}

// ---------------------------------------------------------------- check-box mode

void TfrmSetting::vgSettingEditValueChanged(VerticalGridRow* Row)
{
    // Entering a value ticks the row and clearing it takes the tick away, so users need not click
    // the image for a setting they have just changed. Rows with another image stay as they are.
    if (!FCheckboxMode || !Row)
        return;
    const int image = RowImage(Row);
    if (image == ImageUnticked || image == ImageTicked)
        SetRowImage(Row, Row->isNull() ? ImageUnticked : ImageTicked);
}

// Every setting row ticks by its image, at the top level too: whoever reads
// the dialog back applies each ticked row.
void TfrmSetting::vgSettingCaptionImageClick(VerticalGridRow* Row)
{
    // A click turns the tick without looking at the value, so a row can be ticked while empty. The
    // next edit of the value decides the tick anew.
    if (!FCheckboxMode || !Row || Row->isCategory())
        return;
    const int image = RowImage(Row);
    if (image == ImageUnticked)
        SetRowImage(Row, ImageTicked);
    else if (image == ImageTicked)
        SetRowImage(Row, ImageUnticked);
}

// ---------------------------------------------------------------- search

void TfrmSetting::edSearchChange()
{
    // The filter runs once typing pauses.
    Timer1->stop();
    Timer1->start();
}

void TfrmSetting::Timer1Timer()
{
    Timer1->stop();
    const QString text = edSearch->text();
    btnClear->setEnabled(!text.isEmpty());
    if (text.isEmpty())
        vgSetting->closeOpenEditor();
    // Searches the captions, not the row names. Rows are hidden and not removed, so their values
    // and ticks outlast a search, and an empty text brings them back.
    for (VerticalGridRow* row : vgSetting->editorRows())
        row->setRowVisible(text.isEmpty() || row->caption().contains(text, Qt::CaseInsensitive));
}

void TfrmSetting::btnClearClick()
{
    // Clearing emits textChanged, so the rows return and the button goes grey when the timer
    // fires, not at once.
    edSearch->clear();
}

// ---------------------------------------------------------------- table rows

QList<VerticalGridRow*> TfrmSetting::TargetFieldRows() const
{
    // A list of its own, so a caller can remove the rows from the grid while looping over it.
    QList<VerticalGridRow*> rows;
    if (!rTargetTable)
        return rows;
    const int start = vgSetting->indexOfTopLevelItem(rTargetTable);
    for (int i = start + 1; i < vgSetting->topLevelItemCount(); ++i)
        if (auto* row = dynamic_cast<VerticalGridRow*>(vgSetting->topLevelItem(i)))
            rows.append(row);
    return rows;
}

void TfrmSetting::rTargetTableEditPropertiesEditValueChanged()
{
    // "Copy Table Settings" uses the same two rows but has no field rows, hence the test of the
    // title.
    if (windowTitle() != CopyFieldSettingsCaption || !rTargetTable)
        return;
    vgSetting->beginUpdate();
    for (VerticalGridRow* row : TargetFieldRows())
        vgSetting->removeRow(row);
    const QString target = rTargetTable->valueText();
    if (!target.isEmpty()) {
        // Drops entry 0: the names "", "ID", "Name" give the rows rTargetField0 "ID" and
        // rTargetField1 "Name".
        const QStringList fields = FieldNames(target).mid(1);
        for (int i = 0; i < fields.size(); ++i) {
            VerticalGridRow* row = vgSetting->addRow(nullptr, QStringLiteral("rTargetField%1").arg(i), fields.at(i),
                                                     VgEditor::EditablePickList);
            SetRowImage(row, ImageField);
            row->setClearsOnDelete(true);
        }
    }
    vgSetting->endUpdate();
    // The new rows have neither items nor values yet; the source handler gives them both if a
    // source table is chosen.
    rSourceTableEditPropertiesEditValueChanged();
}

void TfrmSetting::rSourceTableEditPropertiesEditValueChanged()
{
    if (windowTitle() != CopyFieldSettingsCaption || !rSourceTable)
        return;
    const QString source = rSourceTable->valueText();
    if (source.isEmpty())
        return;
    const QStringList fields = FieldNames(source);
    for (VerticalGridRow* row : TargetFieldRows()) {
        // The old value may name a field of the previous source table, so it goes before the new
        // list is set.
        row->clearValue();
        row->setItems(fields);
        // Pairs fields of the same name without regard to case: the target field "Email" gets the
        // source field "EMail". A target field with no partner stays empty for the user to choose.
        const int index = IndexOfText(fields, row->caption());
        if (index > 0)
            row->setValue(fields.at(index));
    }
}

// ---------------------------------------------------------------- closing checks

void TfrmSetting::accept()
{
    // If a check refuses, the base method is not called, so exec() goes on and the user can
    // correct the input.
    if (FormCloseQuery())
        QDialog::accept();
}

bool TfrmSetting::FormCloseQuery()
{
    // The titles act as keys. One that is not listed closes without checks, so a new caller that
    // needs a check needs a branch here and has to set its title before Execute.
    const QString caption = windowTitle();
    if (caption == CopyFieldSettingsCaption || caption == CopyTableSettingsCaption)
        return checkCopyTables();
    if (caption == QLatin1String("Languages"))
        return checkLanguages();
    if (caption == QLatin1String("Custom File"))
        return checkCustomFile();
    if (caption == QLatin1String("Set Field Properties for Selected Fields"))
        return checkFieldProperties();
    if (caption == QLatin1String("Add Custom Field"))
        return checkCustomField();
    return true;
}

bool TfrmSetting::refuse(const QString& Message, VerticalGridRow* Row)
{
    Dialogs::MessageDlg(Message, mtError, TMsgDlgButtons(mbOK));
    if (Row && vgSetting->isEnabled() && vgSetting->isVisible()) {
        vgSetting->setFocusedRow(Row);
        vgSetting->setFocus();
    }
    // The result is false in every case, so that a check can report, move the focus and refuse in
    // a single return statement.
    return false;
}

bool TfrmSetting::checkCopyTables()
{
    // Once a Load method has removed the table rows there is nothing to compare.
    if (!rSourceTable || !rTargetTable)
        return true;
    const QString source = rSourceTable->valueText();
    const QString target = rTargetTable->valueText();
    if (source.isEmpty())
        return refuse(QStringLiteral("Missing source table."), rSourceTable);
    if (target.isEmpty())
        return refuse(QStringLiteral("Missing target table."), rTargetTable);
    if (source == target)
        return refuse(QStringLiteral("Source table and target table should not be the same table."), rSourceTable);
    return true;
}

bool TfrmSetting::checkLanguages()
{
    // One ticked language is enough. A list without rows, for instance because no language file
    // could be read, is refused as well.
    for (VerticalGridRow* row : vgSetting->editorRows())
        if (TrueFalseToBool(row->valueText()))
            return true;
    return refuse(QStringLiteral("No languages are selected."), nullptr);
}

bool TfrmSetting::checkCustomFile()
{
    // Letters, digits, "_", "-", "." and blanks: "my-page 1.htm" passes, "a/b" does not, and the
    // "+" turns down an empty name. A missing FileName row gives an empty name and ends in the
    // same message.
    static const QRegularExpression allowed(QStringLiteral("^[\\w\\-\\. ]+$"));
    VerticalGridRow* row = vgSetting->row(QStringLiteral("FileName"));
    const QString name = row ? row->valueText().trimmed() : QString();
    // Names of the folder itself, its parent or a hidden file are no file names either.
    if (!allowed.match(name).hasMatch() || name.startsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char('.')))
        return refuse(QStringLiteral("Invalid file name. Please use alphanumeric characters only."), row);
    if (customFileNameTaken(name))
        return refuse(QStringLiteral("File name already exists."), row);
    return true;
}

bool TfrmSetting::customFileNameTaken(const QString& Name) const
{
    if (!MainForm || !ModelProject)
        return false;
    BookmarkGuard bookmark(*MainForm);
    // While a custom file is edited, its own table is in the database and would match in the loop
    // below, so an unchanged name has to be let through before that.
    if (Tag != 0) {
        const _KWDTablePtr current = MainForm->GetCurrentTable();
        if (current && current->Get_TableName().compare(Name, Qt::CaseInsensitive) == 0)
            return false;
    }
    const _KWDDatabasePtr database = ModelProject->Get_Database();
    if (!database)
        return false;
    // Tables are counted from 1, so the last index equals the count.
    for (int i = 1; i <= database->Get_TableCount(); ++i) {
        const _KWDTablePtr table = database->Get_TableByIndex(i);
        if (table && table->Get_TableName().compare(Name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool TfrmSetting::checkFieldProperties()
{
    bool selectable = false;
    for (VerticalGridRow* row : vgSetting->editorRows()) {
        const int image = RowImage(row);
        if (image == ImageTicked)
            return true;
        selectable = selectable || image == ImageUnticked;
    }
    // Refuses when there are rows to tick and none is ticked. If no row has a tick image, there is
    // nothing to select and the dialog may close.
    return selectable ? refuse(QStringLiteral("No field properties are selected."), nullptr) : true;
}

bool TfrmSetting::checkCustomField()
{
    static const QRegularExpression invalid(QStringLiteral("[^A-Za-z0-9_]"));
    VerticalGridRow* row = vgSetting->row(QStringLiteral("FldName"));
    const QString name = row ? row->valueText().trimmed() : QString();
    // An empty name holds no invalid character and would pass the next test, so it is caught
    // first.
    if (name.isEmpty())
        return refuse(QStringLiteral("Please enter field name."), row);
    if (name.contains(invalid))
        return refuse(QStringLiteral("Invalid field name. Please use alphanumeric characters only."), row);
    const _KWDTablePtr table = MainForm ? MainForm->GetCurrentTable() : nullptr;
    // Compared without case, so "id" clashes with an existing "ID". Index 0 does not count, as it
    // is not a field.
    if (table && IndexOfText(FieldNames(table->Get_TableName()), name) > 0)
        return refuse(QStringLiteral("Field '%1' already exists.").arg(name), row);
    return true;
}

// ---------------------------------------------------------------- help

void TfrmSetting::DlgButtonsClickHelp()
{
    if (MainForm)
        MainForm->OpenHelpFile(FHelp);
}

// ---------------------------------------------------------------- scope

SettingDialogScope::SettingDialogScope(QWidget* parent, bool ShowSearch)
    : m_form(std::make_unique<TfrmSetting>(parent, ShowSearch))
{
    frmSetting = m_form.get();
}

SettingDialogScope::~SettingDialogScope()
{
    // Clears the pointer only if it still names this scope's dialog: a scope that ends after
    // another has taken the pointer over leaves it alone. The body runs before m_form is
    // destroyed, so the pointer is reset before the dialog is freed.
    if (frmSetting == m_form.get())
        frmSetting = nullptr;
}
