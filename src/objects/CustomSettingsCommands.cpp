/*
 * Edits two kinds of settings in a dialog whose rows come from an XML document: a locale file of
 * the user's choice, and the advanced settings of program and project. For a locale file the path
 * runs from bytes to rows in ApplyLocaleJson and back through LocaleJson to WriteWholeFile.
 * Advanced settings go row by row through storeAdvancedSettings, to the settings store or to the
 * open project depending on the parent row. The document must be loaded before values are applied,
 * since values are matched to rows by name. Exceptions derived from std::exception end in an error
 * message in the two click handlers.
 */
#include "objects/CustomSettingsCommands.h"

#include "app/DataFolders.h"
#include "app/Globals.h"
#include "app/MainForm.h"
#include "model/KWD.h"
#include "objects/frmSetting.h"
#include "platform/Dialogs.h"
#include "platform/FileDialogs.h"
#include "platform/SettingsStore.h"
#include "platform/VerticalGrid.h"
#include "workspace/FeatureCommand.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSaveFile>
#include <QStringList>

#include <climits>
#include <stdexcept>

namespace {

const QString GeneralSection = QStringLiteral("Settings\\General");

QString FileNotFound(const QString& Path)
{
    return QStringLiteral("File %1 not found.").arg(Path);
}

QString WithoutTrailingSlash(QString Path)
{
    // The size check keeps the root folder: "/" stays "/", while "/opt/bin//" becomes "/opt/bin".
    while (Path.size() > 1 && Path.endsWith(QLatin1Char('/')))
        Path.chop(1);
    return Path;
}

// A JSON string literal (quotes and escapes included).
QByteArray JsonString(const QString& Text)
{
    // The text is wrapped in a one-element array because a QJsonDocument holds an array or an
    // object, not a bare string. Cutting the brackets leaves the literal: ["a"] has 5 bytes, and
    // mid(1, 3) gives "a" with its quotes.
    const QByteArray array = QJsonDocument(QJsonArray{Text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// What a locale member shows in its row.
QVariant RowValueOf(const QJsonValue& Value, const VerticalGridRow* Row)
{
    switch (Value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        // An invalid variant stands for no value, as opposed to an empty text.
        return QVariant();
    case QJsonValue::Bool:
        return Value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QJsonValue::Double: {
        const QString text = Value.toVariant().toString();
        // A check row takes the number 0 as False and every other number as True, which fits the 1
        // and 0 that JsonMember writes for such rows.
        if (Row->editor() == VgEditor::Check)
            return text == QLatin1String("0") ? QStringLiteral("False") : QStringLiteral("True");
        return text;
    }
    case QJsonValue::String:
        return Value.toString();
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(Value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(Value.toObject()).toJson(QJsonDocument::Compact));
    }
    return QVariant();
}

// One "name":value pair. The null test comes before the editor tests, so an empty check or spin
// row is written as null and not as 0. The editor decides the type: 12 in a spin row gives 12, in
// a text row "12".
QByteArray JsonMember(const VerticalGridRow* Row)
{
    QByteArray value;
    if (Row->isNull())
        value = "null";
    else if (Row->editor() == VgEditor::Check)
        value = Row->valueText() == QLatin1String("True") ? "1" : "0";
    else if (Row->editor() == VgEditor::Spin)
        value = QByteArray::number(Row->value().toLongLong());
    else
        value = JsonString(Row->valueText());
    return JsonString(Row->name()) + ':' + value;
}

// Replaces the file's content only once the whole text is written.
void WriteWholeFile(const QString& FileName, const QByteArray& Content)
{
    QSaveFile file(FileName);
    // The steps stop at the first failure, and a short write counts as one. Without a commit
    // QSaveFile throws its temporary data away and the existing file stays as it is.
    if (!file.open(QIODevice::WriteOnly) || file.write(Content) != Content.size() || !file.commit())
        throw std::runtime_error(
            QStringLiteral("Cannot write %1: %2.").arg(FileName, file.errorString()).toStdString());
}

bool IsGeneralRow(const VerticalGridRow* Row)
{
    // Only the direct parent counts, and it is recognized by its caption, not its name. A row
    // without a parent is no General row.
    const VerticalGridRow* parent = Row->parentRow();
    return parent && parent->caption() == QLatin1String("General");
}

} // namespace

void CustomSettingsCommands::setupCustomSettingsCommands()
{
    TMainForm* mainForm = form();
    QAction* locale = FindOrMakeFeatureCommand(mainForm, mainForm->ToolsMenu, QStringLiteral("dxBarBtnLocale"),
                                               QStringLiteral("L&ocale Settings"), false);
    QAction* advanced = FindOrMakeFeatureCommand(mainForm, mainForm->ToolsMenu,
                                                 QStringLiteral("dxBarBtnCustomSettings"),
                                                 QStringLiteral("Ad&vanced Settings"), false);
    QObject::connect(locale, &QAction::triggered, mainForm, [this] { dxBarBtnLocaleClick(); });
    QObject::connect(advanced, &QAction::triggered, mainForm, [this] { dxBarBtnCustomSettingsClick(); });
}

// ---------------------------------------------------------------- locale files

bool CustomSettingsCommands::ApplyLocaleJson(VerticalGrid* Grid, const QByteArray& Json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(Json, &error);
    // An empty file ends up here too: the dialog then opens with the values of the document, and
    // confirming it fills the file. A top-level array such as [1] does parse and gets the false
    // below.
    if (error.error != QJsonParseError::NoError)
        return true;
    if (!document.isObject())
        return false;
    const QJsonObject members = document.object();
    for (auto member = members.begin(); member != members.end(); ++member) {
        VerticalGridRow* row = Grid->row(member.key());
        // The key must equal the row's name exactly, and categories take no value. Members without
        // a row are passed over, and as LocaleJson writes rows only, they are not part of the
        // saved text.
        if (row && !row->isCategory() && row->name() == member.key())
            row->setValue(RowValueOf(member.value(), row));
    }
    return true;
}

QByteArray CustomSettingsCommands::LocaleJson(const VerticalGrid* Grid)
{
    QByteArrayList members;
    // A check row "a" that is True and an empty row "b" give {"a":1,"b":null}.
    for (const VerticalGridRow* row : Grid->editorRows())
        members << JsonMember(row);
    return members.isEmpty() ? QByteArray() : '{' + members.join(',') + '}';
}

void CustomSettingsCommands::dxBarBtnLocaleClick()
{
    TMainForm* mainForm = form();
    QString folder;
    // The folder is only where the file dialog starts, so the readable one will do when asking for
    // a writable one throws.
    try {
        folder = DataFolders::writable(QStringLiteral("locales"));
    } catch (const std::exception&) {
        folder = DataFolders::readable(QStringLiteral("locales"));
    }
    const QString fileName =
        FileDialogs::OpenFile(mainForm, QStringLiteral("Open"), folder, QStringLiteral("JSON file (*.json *.JSON)"));
    if (fileName.isEmpty())
        return;
    try {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(
                QStringLiteral("Cannot open %1: %2.").arg(fileName, file.errorString()).toStdString());
        // Everything is read and the file closed before the dialog opens, so it is not held open
        // while the user edits or when it is replaced at the end.
        const QByteArray bytes = file.readAll();
        file.close();
        const QString document = AppFolder + QStringLiteral("src/locale.xml");
        if (!QFileInfo(document).isFile()) {
            Dialogs::ShowError(FileNotFound(document));
            return;
        }
        SettingDialogScope dialog;
        dialog->setWindowTitle(QStringLiteral("Locale Settings - ") + QFileInfo(fileName).fileName());
        dialog->SetHelp(QStringLiteral("aspsetup.htm"));
        dialog->LoadFromFile(document, false);
        // The rows exist only after LoadFromFile, so the values of the file come second and
        // override those of the document.
        if (!ApplyLocaleJson(dialog->vgSetting, bytes)) {
            Dialogs::ShowError(QStringLiteral("%1 holds no JSON object.").arg(QFileInfo(fileName).fileName()));
            return;
        }
        if (!dialog->Execute())
            return;
        const QByteArray json = LocaleJson(dialog->vgSetting);
        // Without a member to write the file keeps the bytes it has.
        if (!json.isEmpty())
            WriteWholeFile(fileName, json);
    } catch (const std::exception& error) {
        Dialogs::ShowError(QString::fromUtf8(error.what()));
    }
}

// ---------------------------------------------------------------- advanced settings

void CustomSettingsCommands::dxBarBtnCustomSettingsClick()
{
    TMainForm* mainForm = form();
    // A ConfigFile value in the settings store replaces the document in the application folder. If
    // it names a missing file, the error is shown and the default document is not tried.
    QString document = SettingsStore().readString(QStringLiteral("Settings"), QStringLiteral("ConfigFile"));
    if (document.isEmpty())
        document = AppFolder + QStringLiteral("src/settings.xml");
    if (!QFileInfo(document).isFile()) {
        Dialogs::ShowError(FileNotFound(document));
        return;
    }
    try {
        SettingDialogScope dialog(mainForm, true);
        dialog->setWindowTitle(QStringLiteral("Advanced Settings"));
        dialog->SetHelp(QStringLiteral("tools.htm#custom"));
        dialog->LoadFromFile(document, false);
        // The result is not needed here, because storeAdvancedSettings shows its own message when
        // it refuses a value.
        if (dialog->Execute())
            storeAdvancedSettings(dialog.dialog());
    } catch (const std::exception& error) {
        Dialogs::ShowError(QString::fromUtf8(error.what()));
    }
}

// Two passes over the same rows: the first only checks, the second stores. Returns false only when
// the check fails, so before the first write.
bool CustomSettingsCommands::storeAdvancedSettings(const TfrmSetting& Dialog)
{
    const QList<VerticalGridRow*> rows = Dialog.vgSetting->editorRows();
    // Whole numbers are checked first, so a bad one stores nothing at all.
    for (const VerticalGridRow* row : rows) {
        bool whole = true;
        // Text such as "12a" is refused, and so is 3000000000, which does not fit an int. A null
        // row is not checked, since an empty whole number is allowed.
        if (IsGeneralRow(row) && row->tag() == TfrmSetting::RowTagInteger && !row->isNull())
            row->valueText().trimmed().toInt(&whole);
        if (!whole) {
            Dialogs::ShowError(QStringLiteral("\"%1\" of %2 is not a whole number; nothing was stored.")
                                   .arg(row->valueText(), row->caption()));
            return false;
        }
    }
    SettingsStore store;
    for (const VerticalGridRow* row : rows) {
        const QString id = row->name();
        const QString value = row->valueText();
        if (IsGeneralRow(row)) {
            if (row->tag() != TfrmSetting::RowTagInteger)
                store.writeString(GeneralSection, id, value);
            else if (value.trimmed().isEmpty())
                store.deleteValue(GeneralSection, id);
            else
                store.writeInteger(GeneralSection, id, value.trimmed().toInt());
            // Follow-ups run after the row's own value is stored, so a reload can pick it up. Rows
            // further down the list are not stored yet at that point.
            if (id == QLatin1String("CustomValidationFunctions") && AdvancedSettingsFollowUps.CustomValidationFunctions)
                AdvancedSettingsFollowUps.CustomValidationFunctions();
            else if (id == QLatin1String("AutoUpdateValues") && AdvancedSettingsFollowUps.AutoUpdateValues)
                AdvancedSettingsFollowUps.AutoUpdateValues();
            else if (id == QLatin1String("NodePath"))
                checkNodeFolder(value);
            continue;
        }
        // Without an open project only this row is skipped; the loop goes on because General rows
        // may still follow.
        if (!ModelRoot || !ModelRoot->Get_HasProject())
            continue;
        ModelRoot->SetSetting(id, value);
        // An empty name would leave the project without one; the model keeps its name too.
        if (id == QLatin1String("ProjName") && !value.trimmed().isEmpty())
            form()->RenameProject(ProjectName, value.trimmed());
        else if (id == QLatin1String("NodePath"))
            checkNodeFolder(value);
    }
    return true;
}

// Takes over the folder for NodeFolder only if it holds an executable file named node: "/opt/bin/"
// is checked as "/opt/bin/node" and kept as "/opt/bin". An empty folder, or one without node,
// leaves NodeFolder unchanged; the second case also shows a message.
void CustomSettingsCommands::checkNodeFolder(const QString& Folder)
{
    if (Folder.trimmed().isEmpty())
        return;
    const QString folder = WithoutTrailingSlash(Folder);
    const QFileInfo node(folder + QStringLiteral("/node"));
    if (node.isFile() && node.isExecutable())
        NodeFolder = folder;
    else
        Dialogs::ShowError(QStringLiteral("node not found in %1.").arg(folder));
}
