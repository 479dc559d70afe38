#pragma once

#include <QString>
#include <QVariantList>

// Fills the % directives of a message template with arguments, in one pass:
//   %%                  a percent sign
//   %[index:][-][width][.precision]type
// with type s (text), d (whole number), u (unsigned), x (hexadecimal),
// f, e, g, n (numbers; n with thousands separators), m (money, two decimals),
// p (pointer-sized hex). Width and precision may be '*' (taken from the
// arguments). The inserted arguments are never read as directives, and a
// directive that is malformed, has no argument left or does not fit its
// argument is kept as it stands instead of failing.
QString FormatText(const QString& Format, const QVariantList& Args);
