/*
 * Keeps a field's tags in step in three places: the pressed buttons of two tool bars, the focused
 * Fields grid row, and the panels that hold the bars. A row change runs from the grid's handlers
 * through ShowTag to SetTagButtons; a click runs through EditTagBtnChange, which writes the cell
 * and the field. Both paths come to ReShowTab, which goes by nothing but the buttons' pressed
 * state, so the buttons have to be right before it is called. setupTagToolBars must run first, as
 * it creates the buttons and hooks the handlers.
 */
#include "settings/TagToolBars.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "model/KWDField.h"
#include "model/KWDProject.h"
#include "platform/Grid.h"
#include "platform/VerticalGrid.h"
#include "settings/FieldGridColumns.h"
#include "settings/FieldTypes.h"
#include "settings/GuardedCall.h"

#include <QAction>
#include <QDockWidget>
#include <QLayout>
#include <QToolBar>

namespace {

const QString EditTagBar = QStringLiteral("EditTag");
const QString ViewAsBar = QStringLiteral("ViewAs");
// Stored in the field in place of an empty edit tag. GetTagKind gives 2 for it, so ShowTag would
// press or release nothing.
const QString NoEditTag = QStringLiteral("NO");
const QString FileTag = QStringLiteral("FILE");

const QStringList EditTags = {"TEXT", "PASSWORD", "RADIO", "CHECKBOX", "SELECT", "TEXTAREA", "FILE", "HIDDEN"};

bool sameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

TagToolBars::TagToolBars() = default;
TagToolBars::~TagToolBars() = default;

void TagToolBars::setupTagToolBars()
{
    TMainForm* window = form();
    struct Button
    {
        QAction** action;
        const char* name;
        const char* caption;
    };
    const std::pair<const char*, QList<Button>> bars[] = {
        {"Edit Tag",
         {{&dxBarBtnText, "dxBarBtnText", "Text"},
          {&dxBarBtnPwd, "dxBarBtnPwd", "Password"},
          {&dxBarBtnRadio, "dxBarBtnRadio", "Radio"},
          {&dxBarBtnChkBox, "dxBarBtnChkBox", "Checkbox"},
          {&dxBarBtnSelect, "dxBarBtnSelect", "Select"},
          {&dxBarBtnTextArea, "dxBarBtnTextArea", "TextArea"},
          {&dxBarBtnFile, "dxBarBtnFile", "File"},
          {&dxBarBtnHidden, "dxBarBtnHidden", "Hidden"}}},
        {"View As",
         {{&dxBarBtnFmtTxt, "dxBarBtnFmtTxt", "Formatted Text"}, {&dxBarBtnImage, "dxBarBtnImage", "Image"}}},
    };
    for (const auto& [barName, buttons] : bars) {
        QToolBar* bar = window->toolBar(QString::fromLatin1(barName));
        // The bar leaves the window's bar area for the top of its panel.
        window->removeToolBar(bar);
        QDockWidget* panel = QLatin1String(barName) == QLatin1String("Edit Tag") ? window->dpEditTag : window->dpViewTag;
        bar->setParent(panel->widget());
        // The cast is unchecked: both panels must already have a box layout when this runs.
        static_cast<QBoxLayout*>(panel->widget()->layout())->insertWidget(0, bar);
        bar->setMovable(false);
        bar->setFloatable(false);
        // The panel's width goes by its grid's captions; tags the bar has no
        // room for are behind its extension button.
        bar->setSizePolicy(QSizePolicy::Ignored, bar->sizePolicy().verticalPolicy());
        // Picture and caption side by side: the caption names the tag.
        bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // Leaving the window and getting a new parent both hide a tool bar, so it has to be shown
        // again.
        bar->show();
        for (const Button& button : buttons) {
            auto* action = new QAction(QString::fromLatin1(button.caption), window);
            action->setObjectName(QString::fromLatin1(button.name));
            action->setCheckable(true);
            action->setIcon(FieldGridColumns::tagImage(action->text().toUpper()));
            bar->addAction(action);
            *button.action = action;
            // Connected to triggered, not toggled: setChecked in SetTagButtons and
            // EditTagBtnChange does not emit it, so showing a tag is not taken for a click.
            QObject::connect(action, &QAction::triggered, bar,
                             [this, action] { GuardedCall([&] { EditTagBtnChange(action); }); });
        }
    }
    FieldsGrid::Handlers& grid = window->FieldGridHandlers;
    grid.ShowFieldTags = [this] { GuardedCall([this] { ShowFieldTags(); }); };
    grid.ShowTag = [this](const QString& tag) { GuardedCall([&] { ShowTag(tag); }); };
    grid.TagColumnCloseUp = [this](QString& value, bool& accept) {
        accept = false;
        GuardedCall([&] { TagColumnCloseUp(value, accept); });
    };
}

int TagToolBars::GetTagKind(const QString& Tag)
{
    const QString tag = Tag.toUpper();
    // The empty text counts as an edit tag, so that ShowTag can release the Edit Tag buttons for a
    // field without one.
    if (tag.isEmpty() || EditTags.contains(tag))
        return 1;
    if (tag == QLatin1String("IMAGE") || tag == QLatin1String("FORMATTED TEXT"))
        return 0;
    return 2;
}

bool TagToolBars::TagSuitsType(const QString& Tag, int FieldDataType)
{
    // A string field may take FILE as well as the other tags; a binary field takes FILE alone.
    if (sameText(Tag, FileTag))
        return BinaryTypes.contains(FieldDataType) || StringTypes.contains(FieldDataType);
    return !BinaryTypes.contains(FieldDataType);
}

QToolBar* TagToolBars::barNamed(const QString& BarName) const
{
    return form()->toolBar(BarName == EditTagBar ? QStringLiteral("Edit Tag") : QStringLiteral("View As"));
}

QList<QAction*> TagToolBars::barButtons(const QString& BarName) const
{
    QToolBar* bar = barNamed(BarName);
    return bar ? bar->actions() : QList<QAction*>();
}

QString TagToolBars::GetDownCaption(const QString& BarName) const
{
    for (QAction* button : barButtons(BarName))
        if (button->isChecked())
            return button->text();
    return QString();
}

// BinaryField disables the ordinary tags. With Editable set, File goes by FileAllowed instead: a
// binary field passes true for both, which leaves File as the one enabled button of the Edit Tag
// bar. Without Editable, File is treated like the rest.
void TagToolBars::SetTagButtons(const QString& BarName, const QString& Tag, bool BinaryField, bool FileAllowed,
                                bool Editable)
{
    QToolBar* bar = barNamed(BarName);
    if (!bar)
        return;
    bar->setUpdatesEnabled(false);
    for (QAction* button : bar->actions()) {
        button->setChecked(sameText(button->text(), Tag));
        if (Editable && sameText(button->text(), FileTag))
            button->setEnabled(FileAllowed);
        else
            button->setEnabled(!BinaryField);
    }
    bar->setUpdatesEnabled(true);
}

void TagToolBars::ShowFieldTags()
{
    GridRow* row = form()->FieldGrid->focusedRow();
    if (!row || !form()->GetCurrentField()) {
        form()->ShowNoField();
        return;
    }
    form()->SetFieldPanelsEnabled(true);
    ShowTag(row->cell(FGridIdx::TagColumn));
    ShowTag(row->cell(FGridIdx::ViewAsColumn));
}

// A tag of kind 2 changes neither bar, yet the panels are still rebuilt from whatever is pressed.
void TagToolBars::ShowTag(const QString& Tag)
{
    TMainForm* window = form();
    switch (GetTagKind(Tag)) {
    case 1: {
        GridRow* row = window->FieldGrid->focusedRow();
        const _KWDFieldPtr field = window->GetCurrentField();
        const int type = field ? field->Get_FieldDataType() : 0;
        const bool binary = BinaryTypes.contains(type);
        const bool fileAllowed = TagSuitsType(FileTag, type);
        if (!Tag.isEmpty()) {
            const bool editable = row && !row->cell(FGridIdx::EditColumn).isEmpty();
            SetTagButtons(EditTagBar, Tag, binary, fileAllowed, editable);
        } else {
            SetTagButtons(EditTagBar, QString(), binary, false, false);
        }
        break;
    }
    case 0:
        SetTagButtons(ViewAsBar, Tag, false, false, true);
        break;
    default:
        break;
    }
    ReShowTab();
}

// Qt has already flipped the button when this runs. The order matters: the pressed state is
// settled first, then the choice is stored or refused, and a refused edit tag presses the old
// button again through ShowTag before the panels are rebuilt.
void TagToolBars::EditTagBtnChange(QAction* Button)
{
    const QString tag = Button ? Button->text().toUpper() : QString();
    if (tag.isEmpty())
        return;
    const bool editTag = GetTagKind(tag) == 1;
    // A tag cannot be switched off by its own button.
    if (!Button->isChecked())
        Button->setChecked(true);
    // The actions are in no exclusive group, so the rest of the same bar is released by hand; the
    // other bar keeps its tag.
    for (QAction* other : barButtons(editTag ? EditTagBar : ViewAsBar))
        if (other != Button && other->text().toUpper() != tag)
            other->setChecked(false);
    if (editTag)
        chooseEditTag(tag);
    else
        chooseViewTag(tag);
    ReShowTab();
    VerticalGrid* panelGrid = editTag ? form()->vgEditTag : form()->vgViewTag;
    if (panelGrid && panelGrid->isVisible() && panelGrid->isEnabled())
        panelGrid->setFocus();
}

void TagToolBars::chooseViewTag(const QString& Tag)
{
    const _KWDFieldPtr field = form()->GetCurrentField();
    GridRow* row = form()->FieldGrid->focusedRow();
    if (!field || !row)
        return;
    row->setCell(FGridIdx::ViewAsColumn, Tag);
    field->Set_FieldViewTag(Tag);
}

void TagToolBars::chooseEditTag(const QString& Tag)
{
    TMainForm* window = form();
    const _KWDFieldPtr field = window->GetCurrentField();
    GridRow* row = window->FieldGrid->focusedRow();
    if (!field || !row)
        return;
    // There is no return after the message: the code goes on to the type test and stores the tag
    // if it passes.
    if (!IsUpdatableField(field))
        showAgain(47);
    const int type = field->Get_FieldDataType();
    if (!TagSuitsType(Tag, type)) {
        // Refused: the bar shows the field's stored tag again, with its panel.
        ShowTag(row->cell(FGridIdx::TagColumn));
        return;
    }
    // A plain comparison is enough, because EditTagBtnChange passes the caption in upper case; the
    // grid's value in TagColumnCloseUp is compared without regard to case.
    if (Tag == FileTag && !BinaryTypes.contains(type))
        fileChosenForStringField();
    // Written only after the type test, so a refused choice still finds the old tag in the cell.
    row->setCell(FGridIdx::TagColumn, Tag);
    field->Set_FieldEditTag(Tag);
}

// A string field keeps the uploaded file's name itself.
void TagToolBars::fileChosenForStringField()
{
    const _KWDFieldPtr field = form()->GetCurrentField();
    field->Set_FileNameField(field->Get_FieldName());
    // The message appears only when neither the project nor the field names an upload folder; one
    // of them is enough.
    if (ModelProject && ModelProject->Get_UploadFolder().isEmpty() && field->Get_UploadFolder().isEmpty())
        showAgain(13);
}

void TagToolBars::showAgain(int id)
{
    form()->ShowNumberedMessage(id);
}

// Decides for the grid and stores an accepted value in the field, but does not write the cell
// itself. A field that is not updatable takes any value without a type test, with a message unless
// the value is empty.
void TagToolBars::TagColumnCloseUp(QString& Value, bool& Accept)
{
    const _KWDFieldPtr field = form()->GetCurrentField();
    Accept = false;
    if (!field)
        return;
    const int type = field->Get_FieldDataType();
    if (IsUpdatableField(field)) {
        if (field->Get_FieldEdit() && Value.isEmpty())
            Accept = false;   // an editable field keeps an edit tag
        else
            Accept = TagSuitsType(Value, type);
        if (Accept && sameText(Value, FileTag) && !BinaryTypes.contains(type))
            fileChosenForStringField();
    } else {
        Accept = true;
        if (!Value.isEmpty())
            showAgain(47);
    }
    if (!Accept)
        return;
    field->Set_FieldEditTag(Value.isEmpty() ? NoEditTag : Value);
    // Value is shown rather than the stored text: the empty text releases the Edit Tag buttons,
    // while "NO" would leave them as they were.
    ShowTag(Value);
}

void TagToolBars::ReShowTab()
{
    TMainForm* window = form();
    const QString tag = GetDownCaption(EditTagBar);
    // The tags listed here leave the option panels as they are; for the others, and with no button
    // pressed, the panels are switched off.
    const bool keepsOptionPanels = tag == QLatin1String("Select") || tag == QLatin1String("Radio")
                                   || tag == QLatin1String("Checkbox") || tag == QLatin1String("Text")
                                   || tag == QLatin1String("Hidden");
    if (!keepsOptionPanels)
        window->SetOptionPanels(false, false);
    window->vgEditTag->beginUpdate();
    if (!tag.isEmpty())
        window->LoadEditTag(tag.toUpper());
    window->vgEditTag->endUpdate();
    window->ShowEditTagGrid(!tag.isEmpty());

    const QString viewTag = GetDownCaption(ViewAsBar);
    window->vgViewTag->beginUpdate();
    const FieldDockPanels::Handlers& panels = window->FieldPanelHandlers;
    if (viewTag == QLatin1String("Image") && panels.TabImageShow)
        panels.TabImageShow();
    else if (viewTag == QLatin1String("Formatted Text") && panels.TabFmtTextShow)
        panels.TabFmtTextShow();
    window->vgViewTag->endUpdate();
}
