#pragma once

#include "kwd/SchemaSource.h"
#include "model/KWDFwd.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class TMainForm;

// A MySQL database "shop" as a connected project stores it.
inline const QString ShopDatabase =
    QStringLiteral("DbType=\"MySQL\" DbConnStr=\"Server=localhost;Database=shop;Uid=web;Pwd=pw\"");

// The database behind a tree test: queries and table reads answer from it
// or fail with failWith.
struct TreeTestDatabase
{
    QString failWith;
    QStringList queryFields = {QStringLiteral("a"), QStringLiteral("b")};
    QStringList tableFields = {QStringLiteral("id"), QStringLiteral("name")};
};

// Project files written for a test and opened through the main window, as a
// user opens them. Objects are given as XML "Table" elements, so every kind
// (and kinds the program does not know) can be made.
class TreeTestProject
{
public:
    TreeTestProject();

    // A main window over a model whose database reads go to `database`.
    std::unique_ptr<TMainForm> makeForm();
    // Writes and opens a project of the database attributes and objects.
    void open(TMainForm& form, const QString& databaseAttributes, const QString& tables,
              const QString& projectAttributes = QString());
    // <Table> elements for the usual objects.
    static QString table(const QString& name, const QString& type, const QString& attributes = QString(),
                         const QString& fields = QString());
    static QString field(const QString& name, const QString& attributes = QString());
    // A project holding one object of every kind, an unknown type and a
    // report of an unknown report type.
    static QString everyKind();

    std::shared_ptr<TreeTestDatabase> database = std::make_shared<TreeTestDatabase>();

private:
    QTemporaryDir m_dir;
    int m_files = 0;
};
