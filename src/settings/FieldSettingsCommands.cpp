#include "settings/FieldSettingsCommands.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "app/MainHelpers.h"
#include "model/EModelError.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDField.h"
#include "model/KWDFields.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "objects/frmSetting.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/GridRow.h"
#include "platform/HourglassCursor.h"
#include "platform/VerticalGrid.h"
#include "settings/FieldGridColumns.h"
#include "settings/GuardedCall.h"
#include "xmlbinding/EXMLFileError.h"

#include <QAction>
#include <QHeaderView>
#include <QStringList>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>
#include <vector>

namespace {

const QString DateFormatProperty = QStringLiteral("FldDTFormat");
const int RowHeaderWidth = 300;

struct PropertyWrite
{
    QString name;
    QVariant value;
};

// A value as it was before a write, so a failed run can put it back.
struct PriorValue
{
    _KWDFieldPtr field;
    QString name;
    QVariant value;
};

// Every ticked setting row, under a heading or at the top level (a template
// of one section has no headings), with its value as the model takes it.
std::vector<PropertyWrite> TickedProperties(const TfrmSetting& Dialog)
{
    std::vector<PropertyWrite> writes;
    for (VerticalGridRow* row : Dialog.vgSetting->editorRows()) {
        if (TfrmSetting::RowImage(row) != TfrmSetting::ImageTicked)
            continue;
        QVariant value = row->value();
        if (row->name().compare(DateFormatProperty, Qt::CaseInsensitive) == 0)
            value = DateFormatIndexOf(value.toString());
        writes.push_back({row->name(), value});
    }
    return writes;
}

// The date format row offers the program's named formats by name.
void OfferDateFormats(TfrmSetting& Dialog)
{
    VerticalGridRow* row = Dialog.vgSetting->row(DateFormatProperty);
    if (!row)
        return;
    QStringList names;
    for (const QString& name : DateFormatNames)
        if (!name.isEmpty())
            names.append(name);
    row->setEditor(VgEditor::PickList);
    row->setItems(names);
}

QString ModelErrorText(const std::exception& error)
{
    if (const auto* modelError = dynamic_cast<const EModelError*>(&error))
        return modelError->message();
    return QString::fromUtf8(error.what());
}

// Whether the model takes the property on this field: reading it and writing
// back what it holds changes nothing, yet fails as a real write would for a
// name the model does not know or a value it keeps to itself.
QString CheckProperty(const _KWDFieldPtr& Field, const QString& Name)
{
    try {
        Field->SetPropertyValue(Name, Field->GetPropertyValue(Name));
    } catch (const std::exception& error) {
        return QStringLiteral("The field property \"%1\" cannot be set: %2 Nothing was changed.")
            .arg(Name, ModelErrorText(error));
    }
    return QString();
}

void Restore(const std::vector<PriorValue>& Written)
{
    for (auto it = Written.rbegin(); it != Written.rend(); ++it) {
        try {
            it->field->SetPropertyValue(it->name, it->value);
        } catch (const std::exception&) {
            // The value came from this very property; nothing better to do.
        }
    }
}

} // namespace

QString FieldSettingsCommands::FieldTemplateFile()
{
    return AppFolder + QStringLiteral("src/field.xml");
}

void FieldSettingsCommands::setupFieldSettingsCommands()
{
    TMainForm* mainForm = form();
    mainForm->FieldGridHandlers.SetFieldProperties = [this] { dxBarBtnSetFieldPropClick(); };
    QObject::connect(mainForm->command(QStringLiteral("dxBarBtnCopyFieldSettings")), &QAction::triggered, mainForm,
                     [this] { GuardedCall([this] { dxBarBtnCopyFieldSettingsClick(); }); });
}

// ---------------------------------------------------------------- Set field properties

void FieldSettingsCommands::dxBarBtnSetFieldPropClick()
{
    SettingDialogScope dialog;
    dialog->setWindowTitle(QStringLiteral("Set Field Properties for Selected Fields"));
    dialog->SetHelp(QStringLiteral("fieldsetup.htm"));
    try {
        dialog->LoadFromFile(FieldTemplateFile(), true);
    } catch (const EXMLFileError& error) {
        Dialogs::ShowError(QString::fromUtf8(error.what()));
        return;
    }
    OfferDateFormats(dialog.dialog());
    QHeaderView* header = dialog->vgSetting->header();
    header->resizeSection(0, std::max(header->sectionSize(0), ScaleDpi(RowHeaderWidth)));
    // The dialog refuses OK while no row is ticked.
    if (!dialog->Execute())
        return;
    const QString error = ApplyFieldProperties(dialog.dialog());
    if (!error.isEmpty())
        Dialogs::ShowError(error);
}

QString FieldSettingsCommands::ApplyFieldProperties(const TfrmSetting& Dialog)
{
    TMainForm* mainForm = form();
    const _KWDTablePtr table = mainForm->GetCurrentTable();
    if (!table)
        return QString();
    const _KWDFieldsPtr fieldList = table->Get_Fields();
    std::vector<_KWDFieldPtr> fields;
    for (const GridRow* row : mainForm->FieldGrid->selectedRows()) {
        const QString name = row->cell(FGridIdx::FieldNameColumn);
        const _KWDFieldPtr field = fieldList ? fieldList->Get_Item(name) : nullptr;
        if (!field)
            return QStringLiteral("Field '%1' not found. Nothing was changed.").arg(name);
        fields.push_back(field);
    }
    const std::vector<PropertyWrite> writes = TickedProperties(Dialog);
    if (fields.empty() || writes.empty())
        return QString();
    // Every property is checked before the first write, so a template that
    // names one the model does not take changes nothing at all.
    for (const PropertyWrite& write : writes) {
        const QString error = CheckProperty(fields.front(), write.name);
        if (!error.isEmpty())
            return error;
    }
    QString error;
    {
        HourglassCursor hourglass;
        std::vector<PriorValue> written;
        try {
            for (const PropertyWrite& write : writes)
                for (const _KWDFieldPtr& field : fields) {
                    written.push_back({field, write.name, field->GetPropertyValue(write.name)});
                    field->SetPropertyValue(write.name, write.value);
                }
        } catch (const std::exception& failure) {
            // A value the model refuses undoes the run: all fields or none.
            Restore(written);
            error = QStringLiteral("%1 Nothing was changed.").arg(ModelErrorText(failure));
        }
        mainForm->ShowFieldGrid(table->Get_TableName(), false);
    }
    return error;
}

// ---------------------------------------------------------------- Copy field settings

void FieldSettingsCommands::dxBarBtnCopyFieldSettingsClick()
{
    if (!ModelRoot || !ModelRoot->Get_HasProject())
        return;
    SettingDialogScope dialog;
    dialog->setWindowTitle(QStringLiteral("Copy Field Settings"));
    QStringList names = form()->LoadedTables().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    names.insert(0, QString());
    dialog->rSourceTable->setItems(names);
    dialog->rTargetTable->setItems(names);
    // The dialog refuses an empty or identical pair before it closes.
    if (!dialog->Execute())
        return;
    CopyFieldSettingsOf(dialog.dialog());
}

void FieldSettingsCommands::CopyFieldSettingsOf(const TfrmSetting& Dialog)
{
    TMainForm* mainForm = form();
    const QString source = Dialog.rSourceTable->valueText();
    const QString target = Dialog.rTargetTable->valueText();
    QStringList errors;
    {
        HourglassCursor hourglass;
        for (const VerticalGridRow* row : Dialog.TargetFieldRows()) {
            const QString targetField = row->caption();
            const QString sourceField = row->valueText();
            // A target left without a source keeps its own settings.
            if (targetField.isEmpty() || sourceField.isEmpty())
                continue;
            ModelRoot->CopyFieldSettings(source, sourceField, target, targetField);
            const QString error = ModelProject->Get_ErrorText();
            if (!error.isEmpty() && !errors.contains(error))
                errors.append(error);
        }
        const _KWDDatabasePtr database = ModelProject->Get_Database();
        const _KWDTablePtr table = database ? database->Get_Table(target) : nullptr;
        if (table && mainForm->PageControl1->currentWidget() == mainForm->TabFields) {
            QTreeWidgetItem* shown = mainForm->TreeView1->currentItem();
            // Selecting the node that is already current shows nothing anew.
            if (mainForm->FindTableNode(table, true) == shown)
                mainForm->ShowFieldGrid(table->Get_TableName(), false);
        }
    }
    if (!errors.isEmpty())
        Dialogs::ShowError(errors.join(QLatin1Char('\n')));
}
