#pragma once

#include "Outcome.h"

#include <QString>
#include <QStringList>

#include <functional>

class QObject;

// What a person left in the program and has not stored yet, one entry per holder: a record
// window's changed fields, a grid's row being edited, the fields a dialog holds until its OK, a
// booking that waits for its log name, pbxlink's settings that only its Close writes. Each
// holder keeps its entry up to date as its values change: where they are, as a reader knows
// it (the window and its record), each value by its field, and what an end at once does with
// them: runs the store the holder's own Save or Close runs, or leaves them, saying why.
//
// The ends that cannot go through the windows go through this list instead: the end at once
// (EndProgramAtOnce) walks it, closing no window, and the display's end, which may touch no
// window at all, writes its text. The list is never destroyed (the display's end runs after
// the static destructors began), and its lock is never held while a store runs.
namespace HeldValues {

class Holder
{
public:
    // `owner` places the entry among the others: an entry whose owner lies inside another's
    // (a grid's row on a record window's page) is dealt with first, so that the outer store
    // finds it settled.
    explicit Holder(const QObject *owner = nullptr);
    ~Holder();
    Holder(const Holder &) = delete;
    Holder &operator=(const Holder &) = delete;

    // What is held now: `where` names the window and its record, `values` each field with its
    // value (`Phone "555-0199"`). No values: nothing is held.
    void hold(const QString &where, const QStringList &values);
    void clear();
    bool holds() const;

    // The store the holder's own Save or Close runs, which the end at once runs too: Done when
    // stored; what a refusal or a failure leaves held is named with its reason (a failure's
    // reason worded as the holder's box words it).
    void setStore(std::function<Outcome()> store);
    // Nothing stores the values at an end: they are named, followed by `why` (what would have
    // stored them).
    void setLeft(const QString &why);

private:
    friend class UnderWay;
    int m_id;
};

// While the holder's own store is under way and waits for an answer (its error box, a grid's
// box that the row is not stored): an end at once names the values, followed by `why`, and
// does not store them a second time.
class UnderWay
{
public:
    UnderWay(Holder &holder, const QString &why);
    ~UnderWay();
    UnderWay(const UnderWay &) = delete;
    UnderWay &operator=(const UnderWay &) = delete;

private:
    int m_id;
    QString m_before; // the entry's earlier mark (a box over a box); empty: none
};

// The end at once. Each entry that holds values, the innermost first: with `store`, its store
// runs and what it could not store is named with the reason; an entry under way, or left, is
// named with its why. Without `store` (an end that may write into no database) every entry is
// named. Each line goes to standard error: `lead`, where, the values, why.
void storeOrName(bool store, const QString &lead);

// The display's end: each entry's text (where, then the values), one a line after `lead`,
// written to the open file `fd` with plain system calls. Whether there was any.
bool writeTo(int fd, const char *lead);

} // namespace HeldValues
