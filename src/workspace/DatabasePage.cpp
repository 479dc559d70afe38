#include "workspace/DatabasePage.h"

#include "app/MainForm.h"

#include <QComboBox>
#include <QVBoxLayout>

void DatabasePage::setupDatabasePage(QWidget* tabDatabase)
{
    cbDbType = new QComboBox(tabDatabase);
    cbDbType->setObjectName(QStringLiteral("cbDbType"));
    cbDbType->setMaxVisibleItems(10);
    tabDatabase->layout()->addWidget(cbDbType);
    static_cast<QVBoxLayout*>(tabDatabase->layout())->addStretch();
}

void DatabasePage::TabDatabaseShow()
{
}
