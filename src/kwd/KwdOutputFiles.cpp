/*
 * Keeps a list of output files in step with a catalog and carries the output choices across.
 * refresh() rebuilds the list but reuses objects it finds by id, so choices set on them survive.
 * applySelection() writes choices by id and reaches only files already in the list; selectedIds()
 * gives back the ids without the flags.
 */
#include "kwd/KwdOutputFiles.h"

#include "kwd/KwdOutputFile.h"
#include "kwd/VariantIndex.h"

_KWDOutputFilePtr TKwdOutputFiles::Get_Item(const QVariant& indexOrId) const
{
    int index = 0;
    // A number is always taken as a position counted from 1; out of range gives null, with no
    // second try as an id.
    if (VariantAsIndex(indexOrId, index))
        return index >= 1 && index <= Get_Count() ? m_files[size_t(index - 1)] : nullptr;
    return findById(indexOrId.toString());
}

std::shared_ptr<TKwdOutputFile> TKwdOutputFiles::findById(const QString& id) const
{
    for (const auto& file : m_files) {
        if (file->Get_Id() == id) // ids are exact ("@css" is not "@CSS")
            return file;
    }
    return nullptr;
}

// Unlike refresh(), this neither looks for an existing id nor sets Output.
std::shared_ptr<TKwdOutputFile> TKwdOutputFiles::add(const QString& id, const QString& fileName)
{
    auto file = std::make_shared<TKwdOutputFile>(m_tracker);
    file->props().set(QStringLiteral("Id"), id);
    file->props().set(QStringLiteral("FileName"), fileName);
    m_files.push_back(file);
    return file;
}

namespace {

// The rows a refresh writes, looked up once: a large project refreshes
// thousands of files before each generation.
struct RefreshedRows
{
    int fileName;
    int remark;
    int hasHeaderFooter;
    int outputPath;
};

const RefreshedRows& refreshedRows(const TPropertyTable& table)
{
    // Filled from the first table passed in and reused afterwards, which holds because all output
    // files are built on the one OutputFilePropertyTable().
    static const RefreshedRows rows{table.indexOf(QStringLiteral("FileName")), table.indexOf(QStringLiteral("Remark")),
                                    table.indexOf(QStringLiteral("HasHeaderFooter")),
                                    table.indexOf(QStringLiteral("OutputPath"))};
    return rows;
}

} // namespace

void TKwdOutputFiles::refresh(const QVector<TOutputFileCatalog::Entry>& entries, const QString& projectFolder)
{
    std::vector<std::shared_ptr<TKwdOutputFile>> files;
    files.reserve(size_t(entries.size()));
    for (const TOutputFileCatalog::Entry& e : entries) {
        // A refresh mostly finds each file where the last one put it.
        const size_t at = files.size();
        // The bounds test must come first, as the new list can be longer than the old. Only a
        // moved or new entry costs a linear search.
        auto file = at < m_files.size() && m_files[at]->Get_Id() == e.id ? m_files[at] : findById(e.id);
        if (!file) {
            file = std::make_shared<TKwdOutputFile>(m_tracker);
            file->props().set(QStringLiteral("Id"), e.id);
            file->Set_Output(true);
        }
        TPropertyBag& props = file->props();
        const RefreshedRows& rows = refreshedRows(props.table());
        props.setAt(rows.fileName, e.fileName);
        props.setAt(rows.remark, e.remark);
        props.setAt(rows.hasHeaderFooter, e.hasHeaderFooter);
        // Folder "demo" and relative path "css/a.css" give "demo/css/a.css"; without a folder the
        // path stays empty.
        props.setAt(rows.outputPath,
                    projectFolder.isEmpty() ? QString() : projectFolder + QLatin1Char('/') + e.relativePath);
        files.push_back(file);
    }
    // Files no longer in the catalog drop out here. The old list has to stay whole until now
    // because the loop searches it.
    m_files = std::move(files);
}

void TKwdOutputFiles::applySelection(const QString& selection)
{
    // "a=1,b=2" selects a for output with its header and footer, and turns output off for b while
    // setting NoHeaderFooter. Files not named keep their choices.
    for (const QString& entry : selection.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const int equals = entry.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const auto file = findById(entry.left(equals).trimmed());
        bool isNumber = false;
        const int flags = entry.mid(equals + 1).trimmed().toInt(&isNumber);
        if (!file || !isNumber)
            continue;
        file->Set_Output((flags & 1) != 0);
        file->Set_NoHeaderFooter((flags & 2) != 0);
    }
}

QString TKwdOutputFiles::selectedIds() const
{
    QStringList ids;
    for (const auto& file : m_files) {
        if (file->Get_Output())
            ids << file->Get_Id();
    }
    return ids.join(QLatin1Char(','));
}
