/*
 * Builds a splitter with the Fields grid above a dock area, and keeps the area's panels in step
 * with two checkable toolbar commands. setupFieldDockPanels has to run first, because the other
 * methods use the widgets it creates. A command click shows or hides its panel from the command's
 * checked state. A panel's close button takes the opposite path: CloseWatcher hides the panel,
 * then a close handler unchecks the command. Both paths end in updateDockSite, and hiding the Edit
 * Tag panel takes the option tabs with it.
 */
#include "settings/FieldDockPanels.h"

#include "app/MainForm.h"
#include "platform/VerticalGrid.h"

#include <QAction>
#include <QDockWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QLayout>
#include <QSplitter>
#include <QToolBar>
#include <QTabWidget>
#include <QVBoxLayout>

// Sees the close buttons of the two tag panels.
class FieldDockPanels::CloseWatcher : public QObject
{
public:
    explicit CloseWatcher(FieldDockPanels& owner) : m_owner(owner) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close && (watched == m_owner.dpViewTag || watched == m_owner.dpEditTag)) {
            // The panel closes here, so its command follows at once.
            static_cast<QWidget*>(watched)->hide();
            // The hide has to come before these handlers, since both end in updateDockSite, which
            // reads the panels' hidden state.
            if (watched == m_owner.dpViewTag)
                m_owner.dpViewTagClose();
            else
                m_owner.dpEditTagClose();
            // Consuming the event keeps the dock widget from handling the same close again.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    FieldDockPanels& m_owner;
};

FieldDockPanels::FieldDockPanels() = default;

FieldDockPanels::~FieldDockPanels()
{
    // The watcher has no parent, so it is deleted here. That also ends the toolbar connections,
    // whose lambdas capture this object. Without a setup call the pointer is null and nothing
    // happens.
    delete m_closeWatcher;
}

void FieldDockPanels::setupFieldDockPanels(QWidget* tabFields, QWidget* fieldGrid)
{
    TMainForm* window = form();
    splFields = new QSplitter(Qt::Vertical, tabFields);
    splFields->setObjectName(QStringLiteral("splFields"));
    splFields->setChildrenCollapsible(false);
    // replaceWidget hands back the layout item that held the grid, and the caller owns it. Only
    // that item is deleted; the grid itself lives on and moves into the splitter next.
    if (tabFields->layout())
        delete tabFields->layout()->replaceWidget(fieldGrid, splFields);
    splFields->addWidget(fieldGrid);

    spFieldDockSite = new QWidget(splFields);
    spFieldDockSite->setObjectName(QStringLiteral("spFieldDockSite"));
    auto* siteLayout = new QHBoxLayout(spFieldDockSite);
    siteLayout->setContentsMargins(0, 0, 0, 0);
    splFields->addWidget(spFieldDockSite);
    // Stretch factors go by index, so the grid must be added before the dock area.
    splFields->setStretchFactor(0, 3);
    splFields->setStretchFactor(1, 2);

    dpViewTag = addTagPanel("dpViewTag", QStringLiteral("View Tag"));
    vgViewTag = new VerticalGrid(dpViewTag->widget());
    vgViewTag->setObjectName(QStringLiteral("vgViewTag"));
    dpViewTag->widget()->layout()->addWidget(vgViewTag);
    dpEditTag = addTagPanel("dpEditTag", QStringLiteral("Edit Tag"));

    tcFieldOptions = new QTabWidget(spFieldDockSite);
    tcFieldOptions->setObjectName(QStringLiteral("tcFieldOptions"));
    siteLayout->addWidget(tcFieldOptions);
    dpUserValues = addOptionPanel("dpUserValues", QStringLiteral("User Values"));
    dpLookupTable = addOptionPanel("dpLookupTable", QStringLiteral("Lookup Table"));
    // Hiding both tabs also hides their container, so the dock area starts with the two tag panels
    // alone.
    showOptionPanel(dpUserValues, false);
    showOptionPanel(dpLookupTable, false);

    m_closeWatcher = new CloseWatcher(*this);
    dpViewTag->installEventFilter(m_closeWatcher);
    dpEditTag->installEventFilter(m_closeWatcher);

    const std::pair<const char*, void (FieldDockPanels::*)()> toggles[] = {
        {"dxBarBtnViewTag", &FieldDockPanels::dxBarBtnViewTagClick},
        {"dxBarBtnEditTag", &FieldDockPanels::dxBarBtnEditTagClick},
    };
    for (const auto& [name, handler] : toggles) {
        QAction* toggle = window->barButton(QString::fromLatin1(name));
        toggle->setCheckable(true);
        toggle->setChecked(true);
        // The triggered signal comes from a user's action and not from setChecked, so the close
        // handlers can uncheck a command without running its click handler. The watcher is the
        // context object, which ties the connection to its lifetime.
        QObject::connect(toggle, &QAction::triggered, m_closeWatcher, [this, handler = handler] { (this->*handler)(); });
    }
}

QDockWidget* FieldDockPanels::addTagPanel(const char* name, const QString& caption)
{
    auto* panel = new QDockWidget(caption, spFieldDockSite);
    panel->setObjectName(QString::fromLatin1(name));
    // The panels stay in their area: they close, but neither float nor move.
    panel->setFeatures(QDockWidget::DockWidgetClosable);
    auto* host = new QWidget(panel);
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    panel->setWidget(host);
    spFieldDockSite->layout()->addWidget(panel);
    return panel;
}

QWidget* FieldDockPanels::addOptionPanel(const char* name, const QString& caption)
{
    auto* panel = new QWidget(tcFieldOptions);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setWindowTitle(caption);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tcFieldOptions->addTab(panel, caption);
    return panel;
}

// Asks isHidden rather than isVisible, because a panel on a background page is not visible though
// nobody hid it. An option panel is judged by its tab, since a tab widget itself hides the page
// that is not in front.
bool FieldDockPanels::IsFieldPanelShown(const QWidget* panel) const
{
    if (!panel)
        return false;
    if (panel == dpUserValues || panel == dpLookupTable)
        return !tcFieldOptions->isHidden() && tcFieldOptions->isTabVisible(tcFieldOptions->indexOf(panel));
    return !panel->isHidden();
}

void FieldDockPanels::showOptionPanel(QWidget* panel, bool shown)
{
    const int index = tcFieldOptions->indexOf(panel);
    tcFieldOptions->setTabVisible(index, shown);
    // When both tabs are asked for, the one shown last ends up in front.
    if (shown)
        tcFieldOptions->setCurrentIndex(index);
    tcFieldOptions->setVisible(tcFieldOptions->isTabVisible(tcFieldOptions->indexOf(dpUserValues))
                               || tcFieldOptions->isTabVisible(tcFieldOptions->indexOf(dpLookupTable)));
}

void FieldDockPanels::SetOptionPanels(bool userValues, bool lookupTable)
{
    // The Edit Tag panel must already be shown or hidden when this runs, as its state overrides
    // both requests.
    const bool editTagShown = !dpEditTag->isHidden();
    showOptionPanel(dpUserValues, userValues && editTagShown);
    showOptionPanel(dpLookupTable, lookupTable && editTagShown);
}

void FieldDockPanels::ShowNoField()
{
    TMainForm* window = form();
    for (VerticalGrid* grid : {vgViewTag, window->vgEditTag, window->vgLookupTable}) {
        if (!grid)
            continue;
        grid->closeOpenEditor();
        for (VerticalGridRow* row : grid->editorRows()) {
            row->clearValue();
            row->setProblem(QString());
        }
    }
    for (const char* bar : {"Edit Tag", "View As"})
        if (QToolBar* tags = window->toolBar(QString::fromLatin1(bar)))
            for (QAction* button : tags->actions()) {
                button->setChecked(false);
                button->setEnabled(false);
            }
    // The tag buttons disabled above stay so after SetFieldPanelsEnabled(true), which reaches the
    // panels' contents only.
    SetOptionPanels(false, false);
    SetFieldPanelsEnabled(false);
}

void FieldDockPanels::SetFieldPanelsEnabled(bool enabled)
{
    // For the tag panels only the content widget is disabled, so their title bars and close
    // buttons keep working.
    for (QWidget* panel : {dpViewTag->widget(), dpEditTag->widget(), dpUserValues, dpLookupTable})
        panel->setEnabled(enabled);
}

void FieldDockPanels::updateDockSite()
{
    // isHidden is needed here: inside a hidden dock area isVisible is false for every child, so
    // the area could never come back.
    spFieldDockSite->setVisible(!dpViewTag->isHidden() || !dpEditTag->isHidden());
}

void FieldDockPanels::dxBarBtnViewTagClick()
{
    dpViewTag->setVisible(form()->barButton(QStringLiteral("dxBarBtnViewTag"))->isChecked());
    updateDockSite();
}

void FieldDockPanels::dxBarBtnEditTagClick()
{
    TMainForm* window = form();
    // The action has already flipped when its signal arrives, so isChecked is the new state.
    dpEditTag->setVisible(window->barButton(QStringLiteral("dxBarBtnEditTag"))->isChecked());
    if (dpEditTag->isHidden()) {
        SetOptionPanels(false, false);
    } else {
        const QString tag = window->GetDownCaption(QStringLiteral("EditTag"));
        const bool useLookup = window->UseLookupTableChecked();
        // A list tag shows exactly one option tab: Select without a lookup table gives User
        // Values, with one Lookup Table. Text and Hidden have no user values, so they show Lookup
        // Table or nothing.
        if (tag == QLatin1String("Select") || tag == QLatin1String("Radio") || tag == QLatin1String("Checkbox"))
            SetOptionPanels(!useLookup, useLookup);
        else if (tag == QLatin1String("Text") || tag == QLatin1String("Hidden"))
            SetOptionPanels(false, useLookup);
        else
            SetOptionPanels(false, false);
    }
    updateDockSite();
}

void FieldDockPanels::dpViewTagClose()
{
    form()->barButton(QStringLiteral("dxBarBtnViewTag"))->setChecked(false);
    updateDockSite();
}

void FieldDockPanels::dpEditTagClose()
{
    form()->barButton(QStringLiteral("dxBarBtnEditTag"))->setChecked(false);
    SetOptionPanels(false, false);
    updateDockSite();
}
