#pragma once

#include <QString>

// A person of the person list: the last and first name (each kept to its first 24
// characters, trimmed) and the letter tab under which the main list shows the person.
class PersonInfo
{
public:
    static constexpr int NameLength = 24;

    // Stores the cut, trimmed name and takes the letter tab from the first character of the
    // value as given: upper-case code minus 64 (A is 1, Z is 26; anything else lies outside).
    // An empty value is refused (false, nothing changed): it gives no letter tab.
    bool setLastName(const QString &value);
    QString LastName() const { return m_last; }
    void setFirstName(const QString &value);
    QString FirstName() const { return m_first; }
    // Stores both names as they are, leaving the letter tab alone (a rename: the person
    // moves to the new letter at the next reload).
    void setNames(const QString &last, const QString &first);

    // "Last, First", or the last name alone when the first name is empty: the list's key.
    QString FullName() const { return m_full; }
    // "First Last", trimmed.
    QString ProperName() const;
    int ListID() const { return m_listId; }
    int ListImage() const { return 12; }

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
