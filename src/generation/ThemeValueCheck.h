#pragma once

#include <QString>

class VerticalGridRow;

// Whether a value text from a theme file fits the variable of its grid row
// before it reaches the grid (and, later, a stylesheet): a colour row takes a
// colour text, a number row a number within its bounds, a check row 0 or 1,
// a list row one of its items. The empty text (no value) always fits.
bool ThemeValueFits(const VerticalGridRow* Row, const QString& Text);

// "#rgb", "#rrggbb", a CSS colour word ("red", "inherit") or rgb(), rgba(),
// hsl(), hsla() of numbers.
bool IsColorText(const QString& Text);
