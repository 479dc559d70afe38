#pragma once

#include "app/MainFormFeature.h"

#include <QString>

#include <functional>

class QDockWidget;
class QSplitter;
class QTabWidget;
class QWidget;
class VerticalGrid;

// The dock area under the Fields grid: the View Tag and Edit Tag panels side
// by side, and User Values and Lookup Table as two tabs of one container.
// spFieldDockSite shows while one of the two tag panels does; the option
// panels show only while the Edit Tag panel does. The View menu's "&View Tag"
// and "&Edit Tag" switch the tag panels; closing a panel releases its command.
class FieldDockPanels : public virtual MainFormFeature
{
public:
    FieldDockPanels();
    ~FieldDockPanels() override;

    QSplitter* splFields = nullptr;        // the Fields grid above, the dock area below
    QWidget* spFieldDockSite = nullptr;
    QDockWidget* dpViewTag = nullptr;
    QDockWidget* dpEditTag = nullptr;
    QTabWidget* tcFieldOptions = nullptr;  // holds dpUserValues and dpLookupTable
    QWidget* dpUserValues = nullptr;
    QWidget* dpLookupTable = nullptr;
    VerticalGrid* vgViewTag = nullptr;

    // What later work provides for the panels; an unset one does nothing.
    struct Handlers
    {
        // Loads the Lookup Table panel for the current field.
        std::function<void()> ShowLookupTable;
        // The multi-language editor on a property kind (4 error messages,
        // 6 user-value labels, ...).
        std::function<void(int propertyKind)> ShowPropertyEditor;
        // The View Tag panel's loaders.
        std::function<void()> TabImageShow;
        std::function<void()> TabFmtTextShow;
        // A button of an Edit Tag row whose editing lives elsewhere ("Client
        // side events", "Option template", "Custom Edit Tag"): row name, button.
        std::function<void(const QString& rowName, int buttonIndex)> EditTagRowButtonClick;
        // A button of a View Tag row whose editing lives elsewhere ("Custom
        // View Tag"): row name, button.
        std::function<void(const QString& rowName, int buttonIndex)> ViewTagRowButtonClick;
    };
    Handlers FieldPanelHandlers;

    // Whether a panel shows (for the two option panels: its tab), whatever
    // page is in front.
    bool IsFieldPanelShown(const QWidget* panel) const;
    // Shows the option panels as asked, as far as the Edit Tag panel shows.
    void SetOptionPanels(bool userValues, bool lookupTable);
    // Without a current field the panels show nothing and take no input, so
    // nothing of a field shown before can be read or changed there.
    void ShowNoField();
    // Lets the panels take input again for the field they now show.
    void SetFieldPanelsEnabled(bool enabled);

    void dxBarBtnViewTagClick();
    void dxBarBtnEditTagClick();
    void dpViewTagClose();
    void dpEditTagClose();

protected:
    void setupFieldDockPanels(QWidget* tabFields, QWidget* fieldGrid);

private:
    class CloseWatcher;
    QDockWidget* addTagPanel(const char* name, const QString& caption);
    QWidget* addOptionPanel(const char* name, const QString& caption);
    void showOptionPanel(QWidget* panel, bool shown);
    void updateDockSite();

    CloseWatcher* m_closeWatcher = nullptr;
};
