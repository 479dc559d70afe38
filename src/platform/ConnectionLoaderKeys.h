#pragma once

#include <QString>

// Keys of an ODBC connection string that make the driver manager or a driver
// load native code or read another file of settings: a driver given by path
// rather than by a name installed in odbcinst.ini, a file data source, an
// extension library, a plugin folder. Connection strings come from project
// files, which may come from anyone, so one naming such a key is refused: a
// driver the user trusts is installed in odbcinst.ini, a data source is
// named in odbc.ini, and both are the user's own.
namespace ConnectionLoaderKeys {

// The first such "key=value" of the text, as written; empty when there is none.
QString loaderKeyOf(const QString& connectionString);

// The refusal naming the key; empty when the text loads nothing.
QString refusal(const QString& connectionString);

} // namespace ConnectionLoaderKeys
