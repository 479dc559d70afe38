/*
 * Shows one extension's settings on a project, a tables and a fields tab and writes the edits to
 * the model. Enter stores what the tabs hold for the former extension, then builds the grids from
 * the description and fills them from the model or the defaults. FBuilt and FBuiltFor say whether
 * the grids are usable and whose values they hold. Edits stay in the grids until focus leaves them
 * or StoreAll runs. In tag mode only the project grid is used: its values come in as JSON and go
 * out through ProjectPairs, not into the model.
 */
#include "generation/ExtensionSettingsPage.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "generation/ColorText.h"
#include "generation/ExtensionSettingValues.h"
#include "model/KWD.h"
#include "platform/ColorDialogPicker.h"
#include "platform/CommaText.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/GridModel.h"
#include "platform/HourglassCursor.h"
#include "platform/VerticalGrid.h"
#include "xmlbinding/qvextension/XMLQvextensionType.h"

#include <QApplication>
#include <QColor>
#include <QFontDatabase>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <map>
#include <optional>

using qvextension::TXMLAttributeType;
using qvextension::TXMLSettingListType;

namespace {

const QString TblNameColumn = QStringLiteral("__TblName");
const QString TblTypeColumn = QStringLiteral("__TblType");
const QString FldNameColumn = QStringLiteral("__FldName");
const QString GeneralBand = QStringLiteral("General");

// Names starting with "__" mark the grid's own columns, which share it with the setting columns. A
// description's setting with such a name is shown but not editable in the table and field grids,
// and the store methods skip it.
bool IsOwnColumn(const QString& Name)
{
    return Name.startsWith(QLatin1String("__"));
}

bool HasProject()
{
    return ModelRoot && ModelRoot->Get_HasProject();
}

// A value as a grid row of Kind holds it; false when it does not convert.
bool ToRowValue(const QVariant& Value, TExtSettingKind Kind, QVariant& Result)
{
    // Nothing converts to nothing and counts as success, so a caller has to test Result for null
    // before it turns to a default. A QColor is taken only by a colour setting; other values go
    // through their text.
    if (!Value.isValid() || Value.isNull()) {
        Result = QVariant();
        return true;
    }
    if (Value.typeId() == QMetaType::QColor) {
        Result = Value;
        return Kind == TExtSettingKind::Color;
    }
    return ConvertSettingText(Value.toString(), Kind, Result);
}

// The text a banded grid cell holds for a row value.
QString CellText(const QVariant& Value, TExtSettingKind Kind)
{
    if (!Value.isValid() || Value.isNull())
        return QString();
    switch (Kind) {
    case TExtSettingKind::Boolean: return Value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case TExtSettingKind::Integer: return QString::number(Value.toInt());
    case TExtSettingKind::Number: return JsonNumber(Value.toDouble());
    case TExtSettingKind::Color: return ColorToHtml(Value.value<QColor>());
    default: return Value.toString();
    }
}

// Text columns take anything; number and colour columns only what can
// still become a value as the user types.
bool AcceptsTyping(TExtSettingKind Kind, const QString& Text)
{
    // The patterns let unfinished input through: "-" and "2e-" are no numbers yet and "#1A" is no
    // colour yet, but refusing them would stop the user from typing "-5", "2e-3" or "#1A2B3C".
    static const QRegularExpression Number(QStringLiteral("^-?\\d*\\.?\\d*([eE][-+]?\\d*)?$"));
    static const QRegularExpression Colour(QStringLiteral("^#?[0-9A-Fa-f]{0,6}$"));
    if (Kind == TExtSettingKind::Number)
        return Number.match(Text).hasMatch();
    if (Kind == TExtSettingKind::Color)
        return Colour.match(Text).hasMatch();
    return true;
}

GridColumn ColumnFor(const TXMLAttributeType& Attribute, const QString& Band)
{
    const QString caption = Attribute.Get_Desc().isEmpty() ? Attribute.Get_Name() : Attribute.Get_Desc();
    const QStringList options = CommaTextToList(Attribute.Get_Option());
    const TExtSettingKind kind = ExtSettingKindOf(Attribute.Get_Type());
    GridColumn column = GridColumn::make(Attribute.Get_Name(), caption, Band, GridColumnKind::Text, 100);
    // Lists, whole numbers, colours and fonts have no text the user could
    // empty by typing: Del clears them.
    column.clearsOnDelete = !Attribute.Get_Option().isEmpty() || kind == TExtSettingKind::Integer
                            || kind == TExtSettingKind::Color || kind == TExtSettingKind::Font;
    // An option list outranks the type: an "INTEGER" attribute with options becomes a pick list,
    // and its bounds are not read.
    if (!Attribute.Get_Option().isEmpty()) {
        column.kind = GridColumnKind::PickList;
        column.items = options;
        return column;
    }
    switch (kind) {
    case TExtSettingKind::Boolean:
        column.kind = GridColumnKind::Check;
        break;
    case TExtSettingKind::Integer:
        column.kind = GridColumnKind::Spin;
        if (Attribute.HasMin())
            column.minimum = Attribute.Get_Min();
        if (Attribute.HasMax())
            column.maximum = Attribute.Get_Max();
        break;
    case TExtSettingKind::Color:
        column.kind = GridColumnKind::Button;
        column.buttons = {GridColumnButton{QStringLiteral("..."), QStringLiteral("Pick a colour")}};
        break;
    case TExtSettingKind::Font:
        column.kind = GridColumnKind::EditablePickList;
        column.items = QFontDatabase::families();
        break;
    default:
        break;
    }
    return column;
}

// The cells of a member row whose check shows "False" only because nothing is stored.
QStringList NullChecks(const GridRow* Row)
{
    return Row->userData().toStringList();
}

QList<GridRow*> MemberRows(const Grid* Source)
{
    QList<GridRow*> rows;
    // A null grid gives no rows. Group rows are skipped because they carry a heading and no
    // setting values.
    if (Source)
        for (GridRow* row : Source->allRows())
            if (!row->isGroup())
                rows << row;
    return rows;
}

bool Contains(const QWidget* Outer, const QWidget* Inner)
{
    // isAncestorOf stays within one window, so focus that moves from a grid to a separate window,
    // such as a dialog, counts as having left the grid.
    return Outer && Inner && (Outer == Inner || Outer->isAncestorOf(Inner));
}

} // namespace

ExtensionSettingsPage::ExtensionSettingsPage(QTabWidget* PcAdvanced, bool TagMode)
    : QObject(PcAdvanced), pcAdvanced(PcAdvanced), FTagMode(TagMode)
{
    const auto page = [this](const QString& name, const QString& caption) {
        auto* widget = new QWidget(pcAdvanced);
        widget->setObjectName(name);
        auto* layout = new QVBoxLayout(widget);
        layout->setContentsMargins(0, 0, 0, 0);
        pcAdvanced->addTab(widget, caption);
        return widget;
    };
    tsProject = page(QStringLiteral("tsProject"), QStringLiteral("Project"));
    tsTables = page(QStringLiteral("tsTables"), QStringLiteral("Tables"));
    tsFields = page(QStringLiteral("tsFields"), QStringLiteral("Fields"));
    // Unlike the table and field grids, which BuildSettingsGrid makes anew for an extension, this
    // one is made once and only emptied, so its connection below is made once as well.
    dgProj = new VerticalGrid(tsProject);
    dgProj->setObjectName(QStringLiteral("dgProj"));
    dgProj->setColumnWidth(0, 276);
    tsProject->layout()->addWidget(dgProj);
    QObject::connect(dgProj, &VerticalGrid::buttonClicked, this, [this](VerticalGridRow* row, int) {
        if (MainForm && !row->isReadOnly())
            MainForm->vgThemeEditorRowEditPropertiesSelectCustomColor(dgProj, row);
    });
    if (FTagMode)
        pcAdvanced->tabBar()->hide();

    ExtensionPopupMenu = new QMenu(pcAdvanced);
    ExtensionPopupMenu->setObjectName(QStringLiteral("ExtensionPopupMenu"));
    miApplyColToAll = ExtensionPopupMenu->addAction(QStringLiteral("Apply current property to all rows"));
    miApplyColToAll->setObjectName(QStringLiteral("miApplyColToAll"));
    miApplyRowToAll = ExtensionPopupMenu->addAction(QStringLiteral("Apply all properties of current row to all rows"));
    miApplyRowToAll->setObjectName(QStringLiteral("miApplyRowToAll"));
    QObject::connect(miApplyColToAll, &QAction::triggered, this, [this] { ApplyColToAll(); });
    QObject::connect(miApplyRowToAll, &QAction::triggered, this, [this] { ApplyRowToAll(); });
    // The signal reports focus changes of the whole application; FocusChanged picks out those that
    // leave one of the grids. With this object as context the connection ends when it is
    // destroyed.
    QObject::connect(qApp, &QApplication::focusChanged, this,
                     [this](QWidget* old, QWidget* now) { FocusChanged(old, now); });
    ShowPages(false, false, false);
}

bool ExtensionSettingsPage::Enter(const TExtensionRow& Row, const QString& Incoming)
{
    HourglassCursor hourglass;
    // The old values are stored while FBuiltFor still names the extension they belong to; after
    // the rebuild they would be gone. FBuilt then stays false until the new grids exist, so a
    // focus change in between stores nothing, and a description that cannot be read leaves nothing
    // to store.
    if (FBuilt)
        StoreAll();
    FBuilt = false;
    try {
        const TXMLQvextensionType description = LoadQvextension(Row.XmlFile);
        const qvextension::TXMLProjectType project = description.Get_Project();
        const qvextension::TXMLTableType table = project.Get_Database().Get_Table();
        const qvextension::TXMLFieldType field = table.Get_Field();
        BuildProjectGrid(project);
        if (!FTagMode) {
            dgTbl = BuildSettingsGrid(tsTables, {TblNameColumn, TblTypeColumn}, table, FTblSettings);
            dgFld = BuildSettingsGrid(tsFields, {TblNameColumn, TblTypeColumn, FldNameColumn}, field, FFldSettings);
        }
        FBuiltFor = Row.Name;
        FBuiltForId = Row.ID;
        FBuilt = true;
        ShowPages(!FProjSettings.isEmpty(), !FTagMode && !FTblSettings.isEmpty(), !FTagMode && !FFldSettings.isEmpty());
        FillProject();
        if (!FTagMode)
            FillObjects(description, Row.Type);
    } catch (const std::exception& error) {
        Dialogs::ShowError(Row.XmlFile + QStringLiteral(": ") + QString::fromUtf8(error.what()));
        return false;
    }
    // The JSON comes after FillProject, so its values replace the defaults, and settings it does
    // not name keep theirs.
    if (FTagMode)
        ApplySettingsJson(Incoming);
    for (Grid* grid : {dgTbl, dgFld})
        if (grid)
            grid->show();
    for (QWidget* grid : {static_cast<QWidget*>(dgProj), static_cast<QWidget*>(dgTbl), static_cast<QWidget*>(dgFld)}) {
        if (grid && pcAdvanced->isTabVisible(pcAdvanced->indexOf(grid->parentWidget()))) {
            pcAdvanced->setCurrentWidget(grid->parentWidget());
            break;
        }
    }
    return true;
}

void ExtensionSettingsPage::BuildProjectGrid(const TXMLSettingListType& Settings)
{
    // Rows and FProjSettings are emptied and refilled together. Later code looks up a row for each
    // setting, and a setting for a row, without testing for a miss, so the two have to match.
    dgProj->clearRows();
    FProjSettings.clear();
    const qvextension::TXMLAttributeTypeList attributes = Settings.Get_Attribute();
    for (int i = 0; i < attributes.Count(); ++i)
        AddProjectRow(attributes.Get_Item(i));
}

void ExtensionSettingsPage::AddProjectRow(const TXMLAttributeType& Attribute)
{
    const TSetting setting{Attribute.Get_Name(), ExtSettingKindOf(Attribute.Get_Type()), Attribute.HasDefault(),
                           Attribute.Get_Default()};
    const _KWDTablePtr currentTable = MainForm ? MainForm->GetCurrentTable() : nullptr;
    // A field setting offers the current table's fields only in tag mode, where the dialog serves
    // one field; elsewhere it is a plain text row unless it has options.
    const bool fieldList = setting.Kind == TExtSettingKind::Field && FTagMode && currentTable;
    VgEditor editor = VgEditor::Text;
    if (!Attribute.Get_Option().isEmpty() || fieldList)
        editor = VgEditor::PickList;
    else if (setting.Kind == TExtSettingKind::Boolean)
        editor = VgEditor::Check;
    else if (setting.Kind == TExtSettingKind::Integer)
        editor = VgEditor::Spin;
    else if (setting.Kind == TExtSettingKind::Number)
        editor = VgEditor::Float;
    else if (setting.Kind == TExtSettingKind::Color)
        editor = VgEditor::Color;
    else if (setting.Kind == TExtSettingKind::Font)
        editor = VgEditor::Font;
    // Bounds first: a bound that is no whole number stops the build.
    const std::optional<int> minimum = Attribute.HasMin() ? std::optional<int>(Attribute.Get_Min()) : std::nullopt;
    const std::optional<int> maximum = Attribute.HasMax() ? std::optional<int>(Attribute.Get_Max()) : std::nullopt;
    VerticalGridRow* row = dgProj->addRow(nullptr, setting.Name, setting.Name, editor);
    row->setClearsOnDelete(editor != VgEditor::Check && editor != VgEditor::Spin && editor != VgEditor::Float);
    if (!Attribute.Get_Option().isEmpty()) {
        row->setItems(CommaTextToList(Attribute.Get_Option()));
    } else if (fieldList) {
        TFieldStrings fields;
        MainForm->GetFld(currentTable->Get_TableName(), fields, nullptr);
        row->setItems(fields.Names());   // GetFld puts the empty item first
    }
    if (editor == VgEditor::Check)
        row->setNullCheck(VgNullCheck::Unchecked);
    if (editor == VgEditor::Spin) {
        if (minimum)
            row->setMinimum(*minimum);
        if (maximum)
            row->setMaximum(*maximum);
    }
    if (editor == VgEditor::Color)
        row->addButton({QStringLiteral("..."), QStringLiteral("Custom colour")});
    FProjSettings << setting;
}

Grid* ExtensionSettingsPage::BuildSettingsGrid(QWidget* Page, const QStringList& KeyColumns,
                                               const TXMLSettingListType& Settings, QVector<TSetting>& Into)
{
    // The member is cleared before the old grid is deleted, so a focus change set off by the
    // deletion meets a null pointer and not a dying grid. It stays null until Enter assigns the
    // returned grid.
    Grid* old = Page == tsTables ? dgTbl : dgFld;
    (Page == tsTables ? dgTbl : dgFld) = nullptr;
    delete old;
    Into.clear();
    auto* grid = new Grid(Page);
    grid->setObjectName(Page == tsTables ? QStringLiteral("dgTbl") : QStringLiteral("dgFld"));
    grid->addBand({GeneralBand, GeneralBand, false});
    const QHash<QString, QString> keyCaptions{
        {TblNameColumn, QStringLiteral("Table")}, {TblTypeColumn, QStringLiteral("Type")}, {FldNameColumn, QStringLiteral("Field")}};
    for (const QString& key : KeyColumns) {
        GridColumn column = GridColumn::make(key, keyCaptions.value(key), GeneralBand, GridColumnKind::Text, 120);
        // The key columns identify the row: StoreTables and StoreFields read the table and field
        // names from them, so the user must not change them.
        column.editable = false;
        grid->addColumn(column);
    }
    QStringList bands{GeneralBand};
    const qvextension::TXMLAttributeTypeList attributes = Settings.Get_Attribute();
    for (int i = 0; i < attributes.Count(); ++i) {
        const TXMLAttributeType attribute = attributes.Get_Item(i);
        // A category becomes a band when it first appears; no category, or one called "General",
        // goes to the band of the key columns.
        const QString band = attribute.Get_Category().isEmpty() ? GeneralBand : attribute.Get_Category();
        if (!bands.contains(band)) {
            bands << band;
            grid->addBand({band, band, false});
        }
        grid->addColumn(ColumnFor(attribute, band));
        Into << TSetting{attribute.Get_Name(), ExtSettingKindOf(attribute.Get_Type()), attribute.HasDefault(),
                         attribute.Get_Default()};
    }
    // Columns of a later band come after the earlier bands' columns.
    int position = 0;
    // Settings A, B and C with the categories none, "Look" and none are added in that order and
    // end up as key columns, A, C, B. The position runs on across the bands, so each column lands
    // behind those already placed.
    for (const QString& band : bands)
        for (const QString& id : grid->columnIds())
            if (grid->column(id).bandId == band)
                grid->moveColumn(id, position++);
    grid->setBandsVisible(bands.size() > 1);
    // Hidden while it fills: a shown view would follow each of many thousand cells.
    grid->hide();
    Page->layout()->addWidget(grid);
    ConnectObjectGrid(grid);
    return grid;
}

void ExtensionSettingsPage::ConnectObjectGrid(Grid* Target)
{
    Target->setEditGuard([](GridRow* row, const QString& column) { return !row->isGroup() && !IsOwnColumn(column); });
    // The list is chosen when a signal arrives. While BuildSettingsGrid connects the table grid,
    // dgTbl is still null, so choosing at that moment would give both grids the field settings.
    const auto settingOf = [this, Target](const QString& column) -> const TSetting* {
        const QVector<TSetting>& settings = Target == dgTbl ? FTblSettings : FFldSettings;
        for (const TSetting& setting : settings)
            if (setting.Name == column)
                return &setting;
        return nullptr;
    };
    QObject::connect(Target, &Grid::cellEditing, this, [settingOf](GridCellChange* change) {
        if (const TSetting* setting = settingOf(change->columnId))
            change->accepted = AcceptsTyping(setting->Kind, change->newValue);
    });
    QObject::connect(Target, &Grid::cellChanged, this, [](GridRow* row, const QString& column) {
        // A changed cell is no longer an unset check: with its name off the list, CellValue writes
        // what the cell shows. Without this a check the user switched on would still be stored as
        // nothing.
        QStringList nulls = NullChecks(row);
        if (nulls.removeAll(column))
            row->setUserData(nulls);
    });
    QObject::connect(Target, &Grid::buttonClicked, this, [Target](GridRow* row, const QString& column, int) {
        if (!Target->mayEdit(row, column))
            return;
        ColorDialogPicker picker(Target);
        // Places the picker inside the grid's top right corner: with a grid 800 wide and a picker
        // 300 wide it starts at 500.
        const QPoint corner = Target->mapToGlobal(QPoint(Target->width() - picker.Width(), 0));
        picker.ScreenLeft = corner.x();
        picker.ScreenTop = corner.y();
        const QString chosen = picker.Execute(row->cell(column));
        QColor color;
        // Text that does not read as a colour changes nothing. The open editor is closed before
        // the cell is written, so it is not left showing the former colour.
        if (TryHtmlToColor(chosen, color)) {
            Target->closeOpenEditor();
            row->setCell(column, ColorToHtml(color));
        }
    });
    Target->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(Target->view(), &QWidget::customContextMenuRequested, this,
                     [this, Target](const QPoint& pos) { PopupMenu(Target, pos); });
}

// A setting takes its stored value, or its default if nothing is stored; in tag mode it starts
// from the default alone. Without a project the defaults are shown greyed and read-only, and the
// first default that does not convert is reported and ends the fill.
void ExtensionSettingsPage::FillProject()
{
    if (FProjSettings.isEmpty())
        return;
    const bool project = HasProject();
    for (const TSetting& setting : FProjSettings) {
        VerticalGridRow* row = dgProj->row(setting.Name);
        QVariant value;
        if (project) {
            // A value that cannot be read or does not convert leaves the row empty.
            try {
                if (!FTagMode)
                    ToRowValue(SettingToFieldValue(ModelRoot->GetProjectExtensionSetting(FBuiltFor, setting.Name),
                                                   setting.Kind),
                               setting.Kind, value);
                if ((!value.isValid() || value.isNull()) && setting.HasDefault && !ToRowValue(setting.Default, setting.Kind, value))
                    value = QVariant();
            } catch (const std::exception&) {
                value = QVariant();
            }
        } else if (setting.HasDefault && !ToRowValue(setting.Default, setting.Kind, value)) {
            Dialogs::ShowError(QStringLiteral("\"%1\" is not a valid value for the setting \"%2\".")
                                   .arg(setting.Default, setting.Name));
            break;
        }
        row->setValue(value);
    }
    for (VerticalGridRow* row : dgProj->editorRows())
        row->setReadOnly(!project);
    dgProj->setGreyedStyle(!project);
}

// Puts one stored value, or the default when nothing is stored, into a cell. With nothing stored
// and the default "5" a whole-number cell shows 5, and the next store writes that 5 to the model
// as a value of its own. False means a message has been shown and the caller stops filling.
bool ExtensionSettingsPage::SetCell(GridRow* Row, const TSetting& Setting, const QVariant& Stored)
{
    QVariant value;
    QString text = Stored.toString();
    bool ok = ToRowValue(SettingToFieldValue(Stored, Setting.Kind), Setting.Kind, value);
    if (ok && (!value.isValid() || value.isNull()) && Setting.HasDefault) {
        text = Setting.Default;
        ok = ToRowValue(Setting.Default, Setting.Kind, value);
    }
    if (!ok) {
        Dialogs::ShowError(QStringLiteral("\"%1\" is not a valid value for the setting \"%2\".").arg(text, Setting.Name));
        return false;
    }
    if (Setting.Kind == TExtSettingKind::Boolean && (!value.isValid() || value.isNull())) {
        // Shown clear and toggled like any check, yet written as nothing until changed.
        Row->setUserData(NullChecks(Row) << Setting.Name);
        Row->setCell(Setting.Name, QStringLiteral("False"));
        return true;
    }
    Row->setCell(Setting.Name, CellText(value, Setting.Kind));
    return true;
}

// Without a project each grid with settings gets one "(All)" row that holds the defaults. A
// default that does not convert ends the fill, and a failure in the table grid leaves the field
// grid empty. The new edit guards replace those of ConnectObjectGrid, since there is no project to
// write to.
void ExtensionSettingsPage::FillDefaults()
{
    const auto fill = [this](Grid* target, const QVector<TSetting>& settings, bool withField) {
        if (settings.isEmpty())
            return true;
        GridRow* row = target->addRow();
        row->setCell(TblNameColumn, QStringLiteral("(All)"));
        row->setCell(TblTypeColumn, TableTypeText(0));
        if (withField)
            row->setCell(FldNameColumn, QStringLiteral("(All)"));
        for (const TSetting& setting : settings)
            if (!SetCell(row, setting, QVariant()))
                return false;
        return true;
    };
    if (fill(dgTbl, FTblSettings, false))
        fill(dgFld, FFldSettings, true);
    for (Grid* target : {dgTbl, dgFld})
        target->setEditGuard([](GridRow*, const QString&) { return false; });
}

// Reads the project's tables and fields into rows under group headings: the table grid by object
// type, the field grid by object type and then by table. A value that does not convert ends the
// whole fill after SetCell's message.
void ExtensionSettingsPage::FillObjects(const TXMLQvextensionType& Description, const QString& ExtensionType)
{
    if (!HasProject()) {
        FillDefaults();
        return;
    }
    struct TObject
    {
        QString Name;
        int Code;
        _KWDTablePtr Table;
    };
    std::vector<TObject> objects;
    const _KWDDatabasePtr database = ModelProject ? ModelProject->Get_Database() : nullptr;
    std::optional<BookmarkGuard> bookmark;
    if (MainForm)
        bookmark.emplace(*MainForm);
    for (int i = 1; database && i <= database->Get_TableCount(); ++i) {
        const _KWDTablePtr table = database->Get_TableByIndex(i);
        if (!table || table->Get_ReportType() == QLatin1String("custom")
            || (MainForm && !MainForm->IsLoaded(table->Get_TableName())))
            continue;
        objects.push_back({table->Get_TableName(), TableTypeCode(table->Get_TableType()), table});
    }
    // The stable sort gathers the types and keeps the database order within each: codes 2, 1, 2, 0
    // become 0, 1, 2, 2. Groups are therefore created in code order.
    std::stable_sort(objects.begin(), objects.end(), [](const TObject& a, const TObject& b) { return a.Code < b.Code; });

    const QString cond = Description.Get_Project().Get_Database().Get_Table().Get_Field().Get_Cond();
    std::map<int, GridRow*> tableGroups, fieldGroups;
    const auto group = [](Grid* target, std::map<int, GridRow*>& groups, int code, const QString& column) {
        // The map adds a null entry for a new code and row refers to that entry, so the group made
        // below is remembered for later objects.
        GridRow*& row = groups[code];
        if (!row) {
            row = target->addGroupRow();
            row->setCell(column, TableTypeText(code));
        }
        return row;
    };
    for (const TObject& object : objects) {
        if (!FTblSettings.isEmpty()) {
            GridRow* row = dgTbl->addRow(group(dgTbl, tableGroups, object.Code, TblNameColumn));
            row->setCell(TblNameColumn, object.Name);
            row->setCell(TblTypeColumn, TableTypeText(object.Code));
            for (const TSetting& setting : FTblSettings)
                if (!SetCell(row, setting, ModelRoot->GetTableExtensionSetting(FBuiltFor, object.Name, setting.Name)))
                    return;
        }
        if (FFldSettings.isEmpty())
            continue;
        const _KWDFieldsPtr fields = object.Table->Get_Fields();
        GridRow* tableGroup = nullptr;
        for (int j = 1; fields && j <= fields->Get_Count(); ++j) {
            const _KWDFieldPtr field = fields->Get_ItemByIndex(j);
            if (!field || !FieldConditionAccepts(cond, field) || !PickerAccepts(ExtensionType, field))
                continue;
            // The table's group is made at its first accepted field, and the type's group with it
            // if need be, so a table none of whose fields pass leaves no empty heading.
            if (!tableGroup) {
                tableGroup = dgFld->addGroupRow(group(dgFld, fieldGroups, object.Code, FldNameColumn));
                tableGroup->setCell(FldNameColumn, object.Name);
            }
            GridRow* row = dgFld->addRow(tableGroup);
            row->setCell(TblNameColumn, object.Name);
            row->setCell(TblTypeColumn, TableTypeText(object.Code));
            row->setCell(FldNameColumn, field->Get_FieldName());
            for (const TSetting& setting : FFldSettings)
                if (!SetCell(row, setting,
                             ModelRoot->GetFieldExtensionSetting(FBuiltFor, object.Name, field->Get_FieldName(), setting.Name)))
                    return;
        }
    }
    for (Grid* target : {dgTbl, dgFld}) {
        // The headings already give type and table. The hidden cells keep their text, and
        // StoreFields still reads the table name from them.
        target->setColumnVisible(TblTypeColumn, false);
        target->expandAll();
        target->bestFitAllColumns();
    }
    dgFld->setColumnVisible(TblNameColumn, false);
    for (Grid* target : {dgTbl, dgFld}) {
        const QList<GridRow*> rows = MemberRows(target);
        if (!rows.isEmpty())
            target->setFocusedCell(rows.first());
    }
}

void ExtensionSettingsPage::ApplySettingsJson(const QString& Incoming)
{
    if (Incoming.trimmed().isEmpty())
        return;
    // Text that is no JSON object gives an empty object, so the rows keep their defaults.
    const QJsonObject object = QJsonDocument::fromJson(Incoming.toUtf8()).object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        VerticalGridRow* row = dgProj->row(it.key());
        if (!row || it.key() == QLatin1String("id") || it.key() == QLatin1String("name"))
            continue;
        // AddProjectRow fills the grid and FProjSettings together, so a row found above has its
        // entry here.
        const auto setting = std::find_if(FProjSettings.cbegin(), FProjSettings.cend(), [row](const TSetting& s) {
            return s.Name.compare(row->name(), Qt::CaseInsensitive) == 0;
        });
        const QJsonValue value = it.value();
        QVariant rowValue;
        bool ok = true;
        if (value.isNull() || value.isUndefined())
            rowValue = QVariant();
        else if (value.isBool())
            rowValue = value.toBool();
        else {
            // An array or object becomes the empty text and so clears the row. A text that does
            // not convert ends the method: settings from earlier keys keep their new values, later
            // ones their defaults.
            const QString text = value.isString() ? value.toString() : value.isDouble() ? JsonNumber(value.toDouble()) : QString();
            ok = ToRowValue(SettingToFieldValue(text, setting->Kind), setting->Kind, rowValue);
            if (!ok) {
                Dialogs::ShowError(QStringLiteral("\"%1\" is not a valid value for the setting \"%2\".").arg(text, setting->Name));
                return;
            }
        }
        row->setValue(rowValue);
    }
}

void ExtensionSettingsPage::ShowPages(bool Project, bool Tables, bool Fields)
{
    const std::pair<QWidget*, bool> pages[] = {{tsProject, Project}, {tsTables, Tables}, {tsFields, Fields}};
    for (const auto& [page, shown] : pages)
        pcAdvanced->setTabVisible(pcAdvanced->indexOf(page), shown);
    // If the open tab has just been hidden, the first shown one takes its place; with all three
    // hidden, no other is chosen.
    if (!pcAdvanced->isTabVisible(pcAdvanced->currentIndex()))
        for (const auto& [page, shown] : pages)
            if (shown) {
                pcAdvanced->setCurrentWidget(page);
                break;
            }
}

QVariant ExtensionSettingsPage::CellValue(const GridRow* Row, const TSetting& Setting) const
{
    // A check on this list has nothing stored behind its "False", so it goes back as nothing and
    // not as false.
    if (NullChecks(Row).contains(Setting.Name))
        return QVariant();
    QVariant value;
    // Text that does not convert, such as a lone "-" in a number cell, is passed on as typed.
    if (!ConvertSettingText(Row->cell(Setting.Name), Setting.Kind, value))
        return Row->cell(Setting.Name);
    return FieldToSettingValue(value, Setting.Kind);
}

void ExtensionSettingsPage::StoreProject()
{
    if (FTagMode || !FBuilt || !HasProject())
        return;
    for (const TSetting& setting : FProjSettings)
        if (!IsOwnColumn(setting.Name))
            ModelRoot->SetProjectExtensionSetting(FBuiltFor, setting.Name,
                                                  FieldToSettingValue(dgProj->row(setting.Name)->value(), setting.Kind));
}

void ExtensionSettingsPage::StoreTables()
{
    // Without a project the grid holds the "(All)" row of FillDefaults, which names no table, so
    // nothing is written then.
    if (FTagMode || !FBuilt || !HasProject())
        return;
    for (const GridRow* row : MemberRows(dgTbl))
        for (const TSetting& setting : FTblSettings)
            if (!IsOwnColumn(setting.Name))
                ModelRoot->SetTableExtensionSetting(FBuiltFor, row->cell(TblNameColumn), setting.Name, CellValue(row, setting));
}

void ExtensionSettingsPage::StoreFields()
{
    if (FTagMode || !FBuilt || !HasProject())
        return;
    for (const GridRow* row : MemberRows(dgFld)) {
        const QString table = row->cell(TblNameColumn);
        const QString field = row->cell(FldNameColumn);
        for (const TSetting& setting : FFldSettings) {
            if (IsOwnColumn(setting.Name))
                continue;
            // With "5" stored and the cell emptied, value is null but stored is not, so the null
            // is written to replace the 5; with both empty the model is not touched.
            const QVariant value = CellValue(row, setting);
            const QVariant stored = ModelRoot->GetFieldExtensionSetting(FBuiltFor, table, field, setting.Name);
            // Nothing is written over nothing: a field keeps no empty entries.
            if ((value.isValid() && !value.isNull()) || !stored.toString().isEmpty())
                ModelRoot->SetFieldExtensionSetting(FBuiltFor, table, field, setting.Name, value);
        }
    }
}

void ExtensionSettingsPage::StoreAll()
{
    StoreProject();
    StoreTables();
    StoreFields();
}

QVector<TSettingPair> ExtensionSettingsPage::ProjectPairs() const
{
    QVector<TSettingPair> pairs;
    // The values are given as the rows hold them; unlike StoreProject, this does not turn a colour
    // into text.
    for (const TSetting& setting : FProjSettings)
        pairs << TSettingPair{setting.Name, setting.Kind, dgProj->row(setting.Name)->value()};
    return pairs;
}

Grid* ExtensionSettingsPage::ActiveGrid() const
{
    if (pcAdvanced->currentWidget() == tsTables)
        return dgTbl;
    if (pcAdvanced->currentWidget() == tsFields)
        return dgFld;
    // The project page has no member rows to copy a value to, so the apply commands find no grid
    // there and do nothing.
    return nullptr;
}

void ExtensionSettingsPage::PopupMenu(Grid* Source, const QPoint& Pos)
{
    const GridRow* row = Source->focusedRow();
    const bool onRow = row && !row->isGroup() && Source == ActiveGrid();
    miApplyColToAll->setEnabled(onRow && !IsOwnColumn(Source->focusedColumn()));
    miApplyRowToAll->setEnabled(onRow);
    // Pos is relative to the viewport, as Qt gives it for a scroll area, so the viewport does the
    // mapping to the screen.
    ExtensionPopupMenu->popup(Source->view()->viewport()->mapToGlobal(Pos));
}

void ExtensionSettingsPage::ApplyColToAll()
{
    Grid* target = ActiveGrid();
    GridRow* source = target ? target->focusedRow() : nullptr;
    const QString column = target ? target->focusedColumn() : QString();
    // These tests repeat those of PopupMenu because the method can also be reached through
    // ExtensionCommands, where no menu state stands in between.
    if (!source || source->isGroup() || column.isEmpty() || IsOwnColumn(column))
        return;
    const QString text = source->cell(column);
    // Quotes in the value are doubled for the question: the text a"b in the column Size reads
    // Size="a""b".
    const QString what = column + QStringLiteral("=\"") + QString(text).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    if (!Dialogs::ConfirmYesNo(
            QStringLiteral("Are you sure you want to apply %1 to all rows? This action cannot be undone.").arg(what)))
        return;
    HourglassCursor hourglass;
    // An unset check carries its unset state along. Copying only the text "False" would turn
    // nothing into a stored false in the other rows, and a name left on a row's list would hide a
    // copied value from CellValue.
    const bool sourceNull = NullChecks(source).contains(column);
    for (GridRow* row : MemberRows(target)) {
        QStringList nulls = NullChecks(row);
        nulls.removeAll(column);
        if (sourceNull)
            nulls << column;
        row->setUserData(nulls);
        row->setCell(column, text);
    }
    target->setFocusedCell(source, column);
}

void ExtensionSettingsPage::ApplyRowToAll()
{
    Grid* target = ActiveGrid();
    GridRow* source = target ? target->focusedRow() : nullptr;
    if (!source || source->isGroup())
        return;
    if (!Dialogs::ConfirmYesNo(QStringLiteral("Are you sure you want to apply %1 to all rows? This action cannot be undone.")
                                   .arg(QStringLiteral("properties of current row"))))
        return;
    HourglassCursor hourglass;
    const QStringList sourceNulls = NullChecks(source);
    const QVector<TSetting>& settings = target == dgTbl ? FTblSettings : FFldSettings;
    // The loop runs over the settings, so the key columns go on naming each row's own table and
    // field. As the settings are copied together, the source's list of unset checks replaces the
    // row's own.
    for (GridRow* row : MemberRows(target)) {
        for (const TSetting& setting : settings)
            if (!IsOwnColumn(setting.Name))
                row->setCell(setting.Name, source->cell(setting.Name));
        row->setUserData(sourceNulls);
    }
    target->setFocusedCell(source);
}

void ExtensionSettingsPage::FocusChanged(QWidget* Old, QWidget* Now)
{
    if (!FBuilt)
        return;
    // A move inside a grid, for example from the view into a cell editor, stores nothing; leaving
    // it does, and so does a null Now, when the application loses focus.
    if (Contains(dgProj, Old) && !Contains(dgProj, Now))
        StoreProject();
    if (Contains(dgTbl, Old) && !Contains(dgTbl, Now))
        StoreTables();
    if (Contains(dgFld, Old) && !Contains(dgFld, Now))
        StoreFields();
}
