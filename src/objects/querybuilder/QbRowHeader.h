#pragma once

#include <QFont>
#include <QHash>
#include <QHeaderView>
#include <QSize>
#include <QString>

class QStyle;
class QTableView;

// The row numbers of a long grid. A change of the row count has the view ask
// the header for the size of up to 200 sections, each measured by the style;
// sections of the same label measure alike, so each label is measured once
// for as long as the font, the style and the labels stay.
class QbRowHeader : public QHeaderView
{
    Q_OBJECT
public:
    // Takes the place of the view's own row header, with its settings.
    static void install(QTableView* view);

    void setModel(QAbstractItemModel* model) override;

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override;
    bool event(QEvent* event) override;

private:
    explicit QbRowHeader(QWidget* parent);

    mutable QHash<QString, QSize> m_sizes;
    mutable QFont m_measuredFont;
    mutable const QStyle* m_measuredStyle = nullptr;
};
