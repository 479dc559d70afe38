#include "kwd/TemplatePackage.h"

#include "kwd/ProjectFile.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>

#include <zip.h>

#include <memory>

namespace {

struct ZipCloser
{
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

bool readEntry(zip_t* archive, zip_uint64_t index, zip_uint64_t size, QByteArray& data)
{
    zip_file_t* file = zip_fopen_index(archive, index, 0);
    if (!file)
        return false;
    data.resize(qsizetype(size));
    const zip_int64_t read = zip_fread(file, data.data(), size);
    zip_fclose(file);
    return read == zip_int64_t(size);
}

} // namespace

bool TTemplatePackage::isSafeEntryPath(const QString& path)
{
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1Char('\\'))
        || path.contains(QLatin1Char(':')) || path.contains(QLatin1Char('\\')))
        return false;
    for (const QString& part : path.split(QLatin1Char('/'))) {
        if (part == QLatin1String(".."))
            return false;
    }
    return true;
}

bool TTemplatePackage::extract(const QString& zipFile, const QString& folder, QString& error)
{
    int code = 0;
    std::unique_ptr<zip_t, ZipCloser> archive(zip_open(QFile::encodeName(zipFile).constData(), ZIP_RDONLY, &code));
    if (!archive) {
        error = QStringLiteral("Cannot open the template package %1.").arg(zipFile);
        return false;
    }
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(archive.get(), zip_uint64_t(i), 0, &stat) != 0)
            continue;
        const QString name = QString::fromUtf8(stat.name);
        if (!isSafeEntryPath(name)) {
            error = QStringLiteral("The template package holds an entry outside its folder: %1").arg(name);
            return false;
        }
        if (name.endsWith(QLatin1Char('/')))
            continue; // a folder entry; folders are made for the files
        QByteArray data;
        if (!readEntry(archive.get(), zip_uint64_t(i), stat.size, data)) {
            error = QStringLiteral("Cannot read %1 from the template package.").arg(name);
            return false;
        }
        const QString target = folder + QLatin1Char('/') + name;
        if (!QDir().mkpath(QFileInfo(target).absolutePath())
            || !TProjectFile::writeAtomically(target, data, error))
            return false;
    }
    return true;
}
