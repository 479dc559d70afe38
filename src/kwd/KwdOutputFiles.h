#pragma once

#include "kwd/ChangeTracker.h"
#include "kwd/OutputFileCatalog.h"
#include "model/KWDOutputFiles.h"

#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

class TKwdOutputFile;

// The output files of one object, or the project's other files.
class TKwdOutputFiles : public _KWDOutputFiles
{
public:
    explicit TKwdOutputFiles(std::shared_ptr<TChangeTracker> tracker) : m_tracker(std::move(tracker)) {}

    int Get_Count() const override { return int(m_files.size()); }
    _KWDOutputFilePtr Get_Item(const QVariant& indexOrId) const override;

    std::shared_ptr<TKwdOutputFile> findById(const QString& id) const;
    std::shared_ptr<TKwdOutputFile> add(const QString& id, const QString& fileName);
    const std::vector<std::shared_ptr<TKwdOutputFile>>& all() const { return m_files; }
    // Takes the listed files in their order; a file already known keeps its
    // output choices, a new one is selected for output.
    void refresh(const QVector<TOutputFileCatalog::Entry>& entries, const QString& projectFolder);
    // Applies a selection text of "ID=n" entries (n: 1 Output + 2 NoHeaderFooter).
    void applySelection(const QString& selection);
    // Ids of the files chosen for output, comma separated.
    QString selectedIds() const;

private:
    std::shared_ptr<TChangeTracker> m_tracker;
    std::vector<std::shared_ptr<TKwdOutputFile>> m_files;
};
