#include "kwd/TemplatePackage.h"

#include "kwd/ProjectFile.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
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

bool TTemplatePackage::create(const QString& folder, const QString& zipFile, const QString& comment, QString& error)
{
    QStringList names;
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext())
        names << QDir(folder).relativeFilePath(files.next());
    names.sort();
    const QString temporary = zipFile + QStringLiteral(".part");
    QFile::remove(temporary);
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(temporary).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        error = QStringLiteral("Cannot create %1.").arg(zipFile);
        return false;
    }
    const auto fail = [&](const QString& reason) {
        zip_discard(archive);
        QFile::remove(temporary);
        error = reason;
        return false;
    };
    for (const QString& name : names) {
        QFile file(folder + QLatin1Char('/') + name);
        if (!file.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("Cannot read %1.").arg(file.fileName()));
        const QByteArray data = file.readAll();
        // libzip reads its sources only when the archive is closed: it gets a copy it frees itself.
        void* copy = std::malloc(size_t(std::max<qsizetype>(data.size(), 1)));
        if (!copy)
            return fail(QStringLiteral("Out of memory packing %1.").arg(name));
        std::memcpy(copy, data.constData(), size_t(data.size()));
        zip_source_t* source = zip_source_buffer(archive, copy, zip_uint64_t(data.size()), 1);
        if (!source) {
            std::free(copy);
            return fail(QStringLiteral("Cannot pack %1.").arg(name));
        }
        if (zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            return fail(QStringLiteral("Cannot pack %1.").arg(name));
        }
    }
    const QByteArray text = comment.toUtf8();
    if (zip_set_archive_comment(archive, text.constData(), zip_uint16_t(text.size())) < 0)
        return fail(QStringLiteral("Cannot set the comment of %1.").arg(zipFile));
    if (zip_close(archive) != 0) {
        error = QStringLiteral("Cannot write %1: %2").arg(zipFile, QString::fromUtf8(zip_strerror(archive)));
        zip_discard(archive);
        QFile::remove(temporary);
        return false;
    }
    QFile::remove(zipFile);
    if (!QFile::rename(temporary, zipFile)) {
        QFile::remove(temporary);
        error = QStringLiteral("Cannot replace %1.").arg(zipFile);
        return false;
    }
    return true;
}

QString TTemplatePackage::comment(const QString& zipFile)
{
    int code = 0;
    std::unique_ptr<zip_t, ZipCloser> archive(zip_open(QFile::encodeName(zipFile).constData(), ZIP_RDONLY, &code));
    if (!archive)
        return QString();
    int length = 0;
    const char* text = zip_get_archive_comment(archive.get(), &length, ZIP_FL_ENC_GUESS);
    return text ? QString::fromUtf8(text, length) : QString();
}
