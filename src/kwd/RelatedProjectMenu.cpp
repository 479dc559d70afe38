/*
 * Reads another project's file and keeps its title, its source id and a flat list of its table
 * names. The checks run from cheap to costly, and the members are assigned only after the last
 * one, so a failed read leaves the earlier contents in place and explains itself in Error.
 */
#include "kwd/RelatedProjectMenu.h"

#include "xmlbinding/XMLNesting.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

namespace {
const QString RelatedProgram = QStringLiteral("Plenwick");
}

bool TRelatedProjectMenu::Read(const QString& FileName, QString& Error)
{
    QFile file(FileName);
    // A directory fails here too and gets the same message.
    if (!QFileInfo(FileName).isFile()) {
        Error = QStringLiteral("File %1 does not exist.").arg(FileName);
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        Error = QStringLiteral("File %1 cannot be read: %2").arg(FileName, file.errorString());
        return false;
    }
    const QByteArray content = file.readAll();
    // Runs on the raw bytes, before the DOM parser builds a tree from them; an empty result means
    // no objection.
    Error = XMLNestingError(content, FileName);
    if (!Error.isEmpty())
        return false;
    QDomDocument document;
    if (!document.setContent(content) || document.documentElement().tagName() != QLatin1String("Project")) {
        Error = QStringLiteral("Unknown file.");
        return false;
    }
    const QDomElement root = document.documentElement();
    Source = root.attribute(QStringLiteral("ProjID"));
    if (Source.isEmpty())
        Source = RelatedProgram;
    Title = QFileInfo(FileName).completeBaseName();
    Tables.clear();
    // Only direct children count: Database under the root, Table under Database. Names keep file
    // order and may repeat; blank ones are dropped.
    for (QDomElement database = root.firstChildElement(QStringLiteral("Database")); !database.isNull();
         database = database.nextSiblingElement(QStringLiteral("Database")))
        for (QDomElement table = database.firstChildElement(QStringLiteral("Table")); !table.isNull();
             table = table.nextSiblingElement(QStringLiteral("Table"))) {
            const QString name = table.attribute(QStringLiteral("TblName")).trimmed();
            if (!name.isEmpty())
                Tables << name;
        }
    return true;
}
