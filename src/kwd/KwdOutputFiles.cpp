#include "kwd/KwdOutputFiles.h"

#include "kwd/KwdOutputFile.h"
#include "kwd/VariantIndex.h"

_KWDOutputFilePtr TKwdOutputFiles::Get_Item(const QVariant& indexOrId) const
{
    int index = 0;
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

std::shared_ptr<TKwdOutputFile> TKwdOutputFiles::add(const QString& id, const QString& fileName)
{
    auto file = std::make_shared<TKwdOutputFile>(m_tracker);
    file->props().set(QStringLiteral("Id"), id);
    file->props().set(QStringLiteral("FileName"), fileName);
    m_files.push_back(file);
    return file;
}

void TKwdOutputFiles::refresh(const QVector<TOutputFileCatalog::Entry>& entries, const QString& projectFolder)
{
    std::vector<std::shared_ptr<TKwdOutputFile>> files;
    for (const TOutputFileCatalog::Entry& e : entries) {
        auto file = findById(e.id);
        if (!file) {
            file = std::make_shared<TKwdOutputFile>(m_tracker);
            file->props().set(QStringLiteral("Id"), e.id);
            file->Set_Output(true);
        }
        file->props().set(QStringLiteral("FileName"), e.fileName);
        file->props().set(QStringLiteral("Remark"), e.remark);
        file->props().set(QStringLiteral("HasHeaderFooter"), e.hasHeaderFooter);
        file->props().set(QStringLiteral("OutputPath"),
                          projectFolder.isEmpty() ? QString() : projectFolder + QLatin1Char('/') + e.relativePath);
        files.push_back(file);
    }
    m_files = std::move(files);
}

void TKwdOutputFiles::applySelection(const QString& selection)
{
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
