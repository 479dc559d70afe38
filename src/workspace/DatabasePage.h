#pragma once

#include "app/MainFormFeature.h"

class QComboBox;
class QWidget;

// The Database page: the connection fields of the project's database, the
// shown connection string, connect and remove.
class DatabasePage : public virtual MainFormFeature
{
public:
    QComboBox* cbDbType = nullptr;

    // Refills the page from the project's stored connection.
    void TabDatabaseShow();

protected:
    void setupDatabasePage(QWidget* tabDatabase);
};
