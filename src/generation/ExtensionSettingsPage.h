#pragma once

#include "generation/ExtensionList.h"
#include "generation/ExtensionSettingKind.h"
#include "generation/ExtensionSettingsText.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>

class Grid;
class GridRow;
class QAction;
class QMenu;
class QTabWidget;
class QWidget;
class TXMLQvextensionType;
class VerticalGrid;
class VerticalGridRow;
namespace qvextension {
class TXMLAttributeType;
class TXMLSettingListType;
}

// The settings page of the extensions dialog: the project settings of one
// extension in a vertical grid, and (for project extensions) its table and
// field settings in two banded grids, one row per table, one per field.
// Built from the extension's description each time the page is entered,
// filled from the project model (or the defaults, or a custom tag's settings
// text), and written back to the model under the name of the extension it
// was built for.
class ExtensionSettingsPage : public QObject
{
public:
    // One setting as a grid column or row shows it.
    struct TSetting
    {
        QString Name;
        TExtSettingKind Kind = TExtSettingKind::Text;
        bool HasDefault = false;
        QString Default;
    };

    // TagMode: the project page alone, fed by and read as a settings text.
    ExtensionSettingsPage(QTabWidget* PcAdvanced, bool TagMode);

    // Builds and fills the grids for Row's extension; in the tag modes the
    // settings text Incoming is applied to the project row. Errors (an
    // unreadable description, a bound that is no whole number, a repeated
    // name, a value that does not convert) are shown; false when the page
    // could not be built.
    bool Enter(const TExtensionRow& Row, const QString& Incoming);
    // The extension the grids were last built for (empty before the first build).
    QString BuiltFor() const { return FBuiltFor; }
    QString BuiltForId() const { return FBuiltForId; }
    bool HasPage() const { return FBuilt; }

    // Writes the grids to the project model (only with a project open).
    void StoreProject();
    void StoreTables();
    void StoreFields();
    void StoreAll();

    // The project settings in description order, as the settings text carries them.
    QVector<TSettingPair> ProjectPairs() const;

    // The pop-up commands of the table and field grids (confirmed first).
    void ApplyColToAll();
    void ApplyRowToAll();
    // The grid whose page is showing: the table or field grid, else null.
    Grid* ActiveGrid() const;

    QTabWidget* pcAdvanced;
    QWidget* tsProject;
    QWidget* tsTables;
    QWidget* tsFields;
    VerticalGrid* dgProj;
    Grid* dgTbl = nullptr;
    Grid* dgFld = nullptr;
    QMenu* ExtensionPopupMenu;
    QAction* miApplyColToAll;
    QAction* miApplyRowToAll;

private:
    void BuildProjectGrid(const qvextension::TXMLSettingListType& Settings);
    void AddProjectRow(const qvextension::TXMLAttributeType& Attribute);
    Grid* BuildSettingsGrid(QWidget* Page, const QStringList& KeyColumns, const qvextension::TXMLSettingListType& Settings,
                            QVector<TSetting>& Into);
    void FillProject();
    void FillObjects(const TXMLQvextensionType& Description, const QString& ExtensionType);
    void FillDefaults();
    // A grid cell from a stored value, or the default; false (error shown) when it does not convert.
    bool SetCell(GridRow* Row, const TSetting& Setting, const QVariant& Stored);
    void GroupRows(Grid* Target, const QStringList& GroupColumns);
    void ApplySettingsJson(const QString& Incoming);
    void ShowPages(bool Project, bool Tables, bool Fields);
    void PopupMenu(Grid* Source, const QPoint& Pos);
    QVariant CellValue(const GridRow* Row, const TSetting& Setting) const;
    void ConnectObjectGrid(Grid* Target);
    void FocusChanged(QWidget* Old, QWidget* Now);

    bool FTagMode;
    bool FBuilt = false;
    QString FBuiltFor;
    QString FBuiltForId;
    QVector<TSetting> FProjSettings;
    QVector<TSetting> FTblSettings;
    QVector<TSetting> FFldSettings;
};
