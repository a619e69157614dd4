#pragma once

// What a test types into and reads from the real widgets.

#include <QAbstractItemView>
#include <QStringList>
#include <QtTest>

// Types the characters one by one as key presses (Cyrillic letters too).
inline void typeText(QWidget *w, const QString &text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// The column titles a grid shows.
inline QStringList gridTitles(const QAbstractItemView *grid)
{
    const QAbstractItemModel *m = grid->model();
    QStringList titles;
    for (int c = 0; c < m->columnCount(); ++c)
        titles << m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return titles;
}

// The rows a grid shows, in its order, each row's cells joined by "|".
inline QStringList gridRows(const QAbstractItemView *grid)
{
    const QAbstractItemModel *m = grid->model();
    QStringList rows;
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c)
            cells << m->index(r, c).data().toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}
