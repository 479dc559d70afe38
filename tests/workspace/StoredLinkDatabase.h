#pragma once

#include "model/KWDLinkDatabase.h"

#include <QMap>
#include <QString>

// A linked database as the model would hand it out, with the stored values
// a test gives it (getter name without "Get_" -> value).
class StoredLinkDatabase : public _KWDLinkDatabase
{
public:
    QMap<QString, QString> values;
#define KWD_READ(T, N, D) T Get_##N() const override { return values.value(QStringLiteral(#N)); }
#define KWD_PROP(T, N, D, K)
#define KWD_NPROP(N, K)
#define KWD_NAMED(T, K, D)
#include "model/KWDLinkDatabase.def"
#include "model/KWDUndef.h"
};
