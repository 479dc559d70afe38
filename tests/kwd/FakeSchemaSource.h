#pragma once

#include "kwd/SchemaSource.h"

#include <memory>

// A database as the model sees it through its schema seam: tests change the
// schema between commands, or make the next reads fail.
struct FakeDatabase
{
    TSchemaInfo schema;
    QString failWith;           // non-empty: every read fails with this text
    TSchemaConnection lastConnection;
    int reads = 0;

    TSchemaSourceFactory factory();

    // A table or view with fields "name:adoType", the first field the key.
    static TSchemaObject object(const QString& name, const QStringList& fields, const QString& type = "TABLE");
    void setObjects(const QVector<TSchemaObject>& objects);
};

using FakeDatabasePtr = std::shared_ptr<FakeDatabase>;
