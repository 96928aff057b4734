#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// What a record pane shows and what it last read or wrote, field by field: each field has
// its shown value (what the control holds now) and its remembered value (the value of the
// last load or save). A save writes the fields whose two values differ (plain,
// case-sensitive text comparison) and then remembers what it wrote, so an edit made and
// undone before a save writes nothing, and a field nobody touched is never written over
// another desk's change. Fields are named by the controls that show them.
//
// Beside the texts it keeps the row's stored values by column, as the last load read them
// (or a save wrote them): a save writes a column only where the row still holds that value,
// so that a field two desks changed is never silently written over.
class ChangedFields
{
public:
    // Sets both values of `field` (a load). A field not seen before joins at the end of the
    // field order.
    void remember(const QString &field, const QString &value);
    // Sets the shown value of a field already remembered (what the user made of it).
    void show(const QString &field, const QString &value);

    bool contains(const QString &field) const { return indexOf(field) >= 0; }
    QString shown(const QString &field) const;
    QString remembered(const QString &field) const;
    bool isChanged(const QString &field) const;
    // The changed fields in the order they were first remembered.
    QStringList changed() const;
    // The shown value becomes the remembered one (after a save wrote it, or decided to skip it).
    void accept(const QString &field);
    void acceptAll();
    void clear()
    {
        m_fields.clear();
        m_stored.clear();
    }

    // The stored values of the row's columns (a load), or of some of them (a save), by column
    // name in lower case (the database's names ignore case).
    void rememberStored(const QVariantMap &columns);
    const QVariantMap &stored() const { return m_stored; }

private:
    struct Field
    {
        QString name;
        QString shown;
        QString remembered;
    };
    int indexOf(const QString &field) const;

    QList<Field> m_fields;
    QVariantMap m_stored; // column -> value as stored
};
