#pragma once

#include "Outcome.h"

#include <QList>
#include <QString>
#include <QVariant>

// One entry of a column's value list: what the table stores and what the cell shows.
struct GridValueItem
{
    QVariant value;
    QString text;
};

// One column of a grid: the table field it is bound to (always named by code, never by the
// user), its caption and width, how its values are shown and edited, and what it accepts.
//
// A value list translates stored values to the texts shown; with `dropDown` the cell is
// edited through a drop-down of those texts, and with `limitToList` nothing outside the
// list is accepted (the editable drop-down otherwise also takes a typed value).
struct GridColumn
{
    enum class Type {
        Text,
        Integer,
        Currency,
        Boolean,
        DateTime
    };

    QString field;
    QString caption;
    int widthTwips = 0; // 0: the grid's default width
    Type type = Type::Text;
    int maxLength = 0;              // text columns: most characters accepted; 0 for no limit
    qint64 minimum = -2147483648LL; // integer columns
    qint64 maximum = 2147483647LL;
    bool hidden = false;
    bool readOnly = false;
    QVariant newRowValue; // value of a new row's cell before the user types; null: the table's default
    QList<GridValueItem> valueItems;
    bool dropDown = false;
    bool limitToList = false;
    bool sortList = false;  // the drop-down lists its texts in alphabetical order
    bool hasButton = false; // the cell editor carries a button (the grid reports its press)

    // Short constructors for the usual kinds of column.
    static GridColumn text(const QString &field, const QString &caption, int widthTwips = 0, int maxLength = 0);
    static GridColumn integer(const QString &field, const QString &caption, int widthTwips = 0);
    static GridColumn int16(const QString &field, const QString &caption, int widthTwips = 0);
    static GridColumn currency(const QString &field, const QString &caption, int widthTwips = 0);
    static GridColumn boolean(const QString &field, const QString &caption, int widthTwips = 0);
    static GridColumn dateTime(const QString &field, const QString &caption, int widthTwips = 0);

    GridColumn &withValueList(const QList<GridValueItem> &items, bool asDropDown = true, bool limit = false);
    GridColumn &withNewRowValue(const QVariant &value)
    {
        newRowValue = value;
        return *this;
    }
    GridColumn &asHidden()
    {
        hidden = true;
        return *this;
    }
    GridColumn &asReadOnly()
    {
        readOnly = true;
        return *this;
    }
    GridColumn &withButton()
    {
        hasButton = true;
        return *this;
    }

    // The text a cell shows for a stored value (Null shows as empty text).
    QString displayText(const QVariant &stored) const;
    // The text an editor starts with (numbers without grouping, so they read back).
    QString editText(const QVariant &stored) const;
    // The drop-down's entries in the order shown.
    QList<GridValueItem> dropDownItems() const;
    // The list entry whose stored value is `stored`, or -1. Stored values compare exactly.
    int itemOfValue(const QVariant &stored) const;
    // The list entry whose text is `text` (letter case aside), or -1.
    int itemOfText(const QString &text) const;

    // Turns what the user entered into the value to store. A value-list column takes a
    // listed value or text as its stored value. Refused with a message for the user when
    // the entry does not fit the column. Empty input stores Null.
    Result<QVariant> toStored(const QVariant &entered) const;
};
