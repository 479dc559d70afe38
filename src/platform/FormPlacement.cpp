/*
 * Stores a window's geometry as Qt's own binary block, one per key, and hands it back to the
 * window on request.
 */
#include "platform/FormPlacement.h"

#include "platform/SettingsStore.h"

#include <QWidget>

namespace {
const QString GeometryName = QStringLiteral("Geometry");
}

namespace FormPlacement {

void Save(const QWidget* Window, const QString& Key)
{
    SettingsStore().writeBinary(Key, GeometryName, Window->saveGeometry());
}

void Restore(QWidget* Window, const QString& Key)
{
    const QByteArray geometry = SettingsStore().readBinary(Key, GeometryName);
    // Empty means nothing was stored.
    if (!geometry.isEmpty())
        Window->restoreGeometry(geometry);
}

}
