#pragma once

#include <QObject>

#include <functional>

class DataGrid;
class QWidget;

// The one way a window that edits rows in a grid keeps them as the user leaves it. The row
// being edited is written when another window takes the activation, or told and kept in the
// grid for the user to come back to; and it is written before the window goes, where a row
// that cannot be written keeps the window open, with what was typed, until the user puts it
// right or gives it up with Escape. (While the program ends, the grid itself tells such a row
// as not stored and gives it up: nothing keeps a window open then.)
//
// The window's every way out (its Close or OK button, Escape, its frame's close) ends in its
// done(), which asks mayGo() first; the activation is watched here.
class RowsOnLeaving : public QObject
{
    Q_OBJECT

public:
    // Watches `window`, whose child `grid` edits the rows. `writable` answers whether the
    // rows can be written now (the window's connection is there); none: always.
    RowsOnLeaving(QWidget *window, DataGrid *grid, std::function<bool()> writable = {});

    // Writes the row being edited; false when it could not be (the user was told, the row
    // stays) and the window is to stay open.
    bool mayGo();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool writable() const { return !m_writable || m_writable(); }

    QWidget *m_window;
    const QMetaObject *m_owner; // the class that made this watch, whose members `writable` reads
    DataGrid *m_grid;
    std::function<bool()> m_writable;
};
