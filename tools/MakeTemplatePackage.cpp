// Packs the template package's sources into the zip file the program ships.
// Usage: vexlon_template_package <source folder> <zip file> <version>
#include "kwd/TemplatePackage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 4) {
        std::fprintf(stderr, "usage: vexlon_template_package <source folder> <zip file> <version>\n");
        return 2;
    }
    QDir().mkpath(QFileInfo(arguments.at(2)).absolutePath());
    QString error;
    if (!TTemplatePackage::create(arguments.at(1), arguments.at(2), arguments.at(3), error)) {
        std::fprintf(stderr, "vexlon_template_package: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
