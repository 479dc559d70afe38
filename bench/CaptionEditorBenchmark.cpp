// What the multi-language property editor costs on a large project: loading
// "Field Captions" of 1,000 objects of 30 fields in three languages (90,000
// cells, a tenth of them with phrases of their own), and writing all of them
// back.
// Floor of loading: a plain model/view showing what the editor shows, the
// same tree of rows and columns read from the same project (the phrase, or
// the field's own text), expanded and with its columns fitted to their texts.
// Aims: loading under 1.5 times its floor, saving under 2 s.
//   build-<you>/CaptionEditorBenchmark

#include "BenchSupport.h"

#include "app/Globals.h"
#include "app/ImageLists.h"
#include "app/MainForm.h"
#include "model/KWDDatabase.h"
#include "model/KWDField.h"
#include "model/KWDFields.h"
#include "model/KWDLanguage.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "platform/Grid.h"
#include "settings/CaptionKinds.h"
#include "settings/frmCaptions.h"

#include <benchmark/benchmark.h>

#include <QStandardItemModel>
#include <QTreeView>

#include <optional>

namespace {

const int FieldCaptions = 2;

std::unique_ptr<TMainForm> multiLingualWindow(int objects, int fields)
{
    auto form = BenchSupport::openedWindow(objects, fields);
    MainForm = form.get();
    ModelProject->Set_MultiLanguage(true);
    ModelProject->Set_LanguageFiles(QStringLiteral("english.xml,french.xml,german.xml"));
    return form;
}

// Every tenth field has a caption of its own in one of the languages.
void addSomePhrases(const QList<TLangProp>& languages)
{
    const _KWDDatabasePtr database = ModelProject->Get_Database();
    const _KWDLanguagePtr phrases = ModelProject->Get_Language();
    const QString key = CaptionKinds::Key(FieldCaptions);
    int count = 0;
    for (int i = 1; !languages.isEmpty() && i <= database->Get_TableCount(); ++i) {
        const _KWDTablePtr table = database->Get_TableByIndex(i);
        const _KWDFieldsPtr fields = table->Get_Fields();
        for (int f = 1; f <= fields->Get_Count(); ++f, ++count)
            if (count % 10 == 0)
                phrases->SetFieldPhrase(languages.at((count / 10) % languages.size()).Id, table->Get_TableName(),
                                        fields->Get_ItemByIndex(f)->Get_FieldName(), key,
                                        QStringLiteral("Phrase %1").arg(count));
    }
}

QList<QStandardItem*> plainRow(const QIcon& image, const QString& name, const QStringList& texts)
{
    QList<QStandardItem*> items{new QStandardItem(image, name)};
    for (const QString& text : texts)
        items << new QStandardItem(text);
    return items;
}

// What a plain model and view need to show the field captions: each loaded
// object (tables first, then views, custom views, reports and linked tables)
// with its fields, each language's cell the phrase or else the field's own
// caption (read once per field); expanded, the columns fitted.
void showPlainFieldCaptions(QStandardItemModel& model, QTreeView& view, const QList<TLangProp>& languages)
{
    model.clear();
    QStringList headers{CaptionKinds::NameColumnCaption(FieldCaptions)};
    for (const TLangProp& language : languages)
        headers << language.Desc;
    model.setHorizontalHeaderLabels(headers);
    const _KWDDatabasePtr database = ModelProject->Get_Database();
    const _KWDLanguagePtr phrases = ModelProject->Get_Language();
    const QString key = CaptionKinds::Key(FieldCaptions);
    const QIcon fieldImage = ImageLists::mainImage(ImageLists::FieldImage);
    for (const char* type : {"TABLE", "VIEW", "CUSTOMVIEW", "REPORT", "LINKTABLE"}) {
        for (int i = 1; i <= database->Get_TableCount(); ++i) {
            const _KWDTablePtr table = database->Get_TableByIndex(i);
            if (table->Get_TableType() != QLatin1String(type) || !table->Get_Loaded())
                continue;
            const QString tableName = table->Get_TableName();
            QList<QStandardItem*> tableRow = plainRow(ImageLists::mainImage(MainForm->ObjectImageIndex(table)),
                                                      tableName, QStringList(languages.size(), QString()));
            const _KWDFieldsPtr fields = table->Get_Fields();
            for (int f = 1; f <= fields->Get_Count(); ++f) {
                const _KWDFieldPtr field = fields->Get_ItemByIndex(f);
                const QString fieldName = field->Get_FieldName();
                QStringList texts;
                std::optional<QString> ownText;
                for (const TLangProp& language : languages) {
                    const QString phrase = phrases->GetFieldPhrase(language.Id, tableName, fieldName, key);
                    if (phrase.isEmpty() && !ownText)
                        ownText = field->GetPropertyValue(key).toString();
                    texts << (phrase.isEmpty() ? *ownText : phrase);
                }
                tableRow.first()->appendRow(plainRow(fieldImage, fieldName, texts));
            }
            model.appendRow(tableRow);
        }
    }
    view.expandAll();
    for (int column = 0; column < model.columnCount(); ++column)
        view.resizeColumnToContents(column);
}

void BM_LoadFieldCaptions(benchmark::State& state)
{
    const auto form = multiLingualWindow(int(state.range(0)), int(state.range(1)));
    TfrmCaptions editor(form.get());
    addSomePhrases(editor.SL2);
    QTreeView plainView;
    QStandardItemModel plainModel;
    plainView.setModel(&plainModel);
    // Once untimed: the first run pays for what stays cached (fonts, icons, memory).
    editor.LoadProperty(FieldCaptions);
    showPlainFieldCaptions(plainModel, plainView, editor.SL2);
    BenchSupport::runAgainstFloor(
        state, 1.5, [&] { editor.LoadProperty(FieldCaptions); },
        [&] { showPlainFieldCaptions(plainModel, plainView, editor.SL2); });
    int plainRows = plainModel.rowCount();
    for (int i = 0; i < plainModel.rowCount(); ++i)
        plainRows += plainModel.item(i)->rowCount();
    const int rows = int(editor.CaptionGrid->allRows().size());
    if (plainRows != rows)
        state.SkipWithError("the floor does not show the editor's rows");
    state.counters["rows"] = double(rows);
    state.counters["languages"] = double(editor.SL2.size());
    MainForm = nullptr;
}
BENCHMARK(BM_LoadFieldCaptions)->Args({1000, 30})->Unit(benchmark::kMillisecond);

void BM_SaveFieldCaptions(benchmark::State& state)
{
    const auto form = multiLingualWindow(int(state.range(0)), int(state.range(1)));
    TfrmCaptions editor(form.get());
    editor.LoadProperty(FieldCaptions);
    for (auto _ : state)
        editor.WriteProperty(FieldCaptions);
    state.counters["rows"] = double(editor.CaptionGrid->allRows().size());
    MainForm = nullptr;
}
BENCHMARK(BM_SaveFieldCaptions)->Args({1000, 30})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWithWindow(argc, argv);
}
