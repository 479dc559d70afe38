#pragma once

#include <QProxyStyle>

class QAbstractItemView;

// The application's style for a long grid, leaving out the row panel the
// view asks for under every cell. The common styles fill that panel only for
// a selected cell or an alternate row, yet work out their whole palette of
// shades first: for every visible cell on every repaint. Styles that may
// draw it otherwise are asked as before.
class QbGridStyle : public QProxyStyle
{
    Q_OBJECT
public:
    // Gives the view a copy of the application's style of its own.
    static void install(QAbstractItemView* view);
    // A new style of the application's kind, for a proxy to own; null for a
    // style the factory does not know (a style sheet's), which is left as it is.
    static QStyle* copyOfApplicationStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;

private:
    QbGridStyle(QStyle* base, bool rowPanelsPlain);

    bool m_rowPanelsPlain;  // the base fills a row panel only when selected or alternate
};
