#pragma once

#include <QDialog>
#include <QStringList>

class Grid;
class QDialogButtonBox;
class QFrame;

// The page labels of a multi-page object: one row per page with its number
// and an editable caption. The caller fills the labels, calls Execute and
// reads them back after OK.
class TfrmMultiPage : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmMultiPage(QWidget* parent = nullptr);

    QFrame* plCaption = nullptr;
    Grid* tlCaption = nullptr;
    QDialogButtonBox* DlgButtons = nullptr;

    // One row per label, numbered from 1.
    void SetLabels(const QStringList& labels);
    // The Caption cells of all rows in order.
    QStringList Labels() const;

    // Shows the dialog modally; true exactly when it was closed with OK.
    bool Execute();
};
