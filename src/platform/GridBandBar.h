#pragma once

#include <QWidget>

class Grid;

// The band captions above a Grid's column headers. A band covers each run
// of neighbouring visible columns that belong to it, so it follows columns
// the user moves, resizes or hides, and the horizontal scrolling.
class GridBandBar : public QWidget
{
    Q_OBJECT

public:
    explicit GridBandBar(Grid* grid);

    QSize sizeHint() const override;

    // One painted band: its caption and its left/right edge in bar coordinates.
    struct Span
    {
        QString bandId;
        int left = 0;
        int right = 0;
    };
    QList<Span> spans() const;
    // The caption a span shows: cut at its end ("Multi-Up...") where the span
    // is narrower than the caption, never clipped on both sides.
    QString shownCaption(const Span& span) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Grid* m_grid;
};
