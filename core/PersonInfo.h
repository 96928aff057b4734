#pragma once

#include "FieldText.h"
#include "Outcome.h"

#include <QString>

// A person of the person list: the last and first name (each kept to its first 24
// characters, trimmed) and the letter tab under which the main list shows the person.
class PersonInfo
{
public:
    static constexpr int NameLength = FieldWidth::PersonName;
    // The tab of a last name whose first letter has no base letter A to Z ("李", "9Lives",
    // "Иванов"): the last letter tab, where a directory keeps what sorts after Z.
    static constexpr int OtherNamesTab = 26;

    // Stores the cut, trimmed name and takes the letter tab from it (letterTab). An empty
    // value is refused (false, nothing changed).
    bool setLastName(const QString &value);
    QString LastName() const { return m_last; }
    void setFirstName(const QString &value);
    QString FirstName() const { return m_first; }
    // Stores both names as they are, leaving the letter tab alone (a rename: the person
    // moves to the new letter at the next reload).
    void setNames(const QString &last, const QString &first);

    // "Last, First", or the last name alone when the first name is empty: the text the
    // lists show.
    QString FullName() const { return m_full; }
    // The person's key in the person list and the main list: the full name, with a comma
    // or backslash inside the last name marked by a backslash. Two persons may show the same
    // full name ("Smith, Jr" + "John" and "Smith" + "Jr, John"); their keys differ.
    QString ListKey() const { return listKey(m_last, m_first); }
    static QString listKey(const QString &last, const QString &first);
    // "First Last", trimmed.
    QString ProperName() const;
    int ListID() const { return m_listId; }

    // The letter tab of a last name, 1 (A) to 26 (Z): the first letter folded to its base
    // letter ("Ängström" A, "Ørsted" O, "Łukasz" L), leading blanks passed over; anything
    // without a base letter A to Z is under OtherNamesTab. Every person has a tab.
    static int letterTab(const QString &lastName);

    // Whether a typed last name can be stored: refused, with why, when it cannot. The lists
    // show a person as "Last, First", so ", " inside the last name would read as the end of it.
    static Outcome checkLastName(const QString &lastName);

    // Free members some callers set; nothing here reads them.
    qint32 ID = 0;
    QString EventType;

private:
    void updateFullName();

    QString m_last;
    QString m_first;
    QString m_full;
    int m_listId = 0;
};
