#pragma once

#include <QComboBox>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

// Picks an item of a drop-down list as the keyboard does (Home, then Down),
// so the box reports the choice as the user's.
inline void choose(QComboBox* box, const QString& text)
{
    const int index = box->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    ASSERT_GE(index, 0) << text.toStdString();
    QTest::keyClick(box, Qt::Key_Home);
    while (box->currentIndex() < index)
        QTest::keyClick(box, Qt::Key_Down);
    ASSERT_EQ(box->currentIndex(), index);
}

// The texts of a drop-down list's items, in order.
inline QStringList choices(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}
