#pragma once

#include "Outcome.h"
#include "TelephonySettings.h"

#include <QList>
#include <QString>

namespace Linewatch {

// The values of the telephony options dialog: every key of the telephony settings table,
// read as the call flows read it (DKR.INI, else the per-user store of DKR, else the table's
// default) and shown in the sense the flows give it. Saving writes every key; a value the
// user left as it was is written back as the very text it was read as, so OK without a
// change alters nothing that a call flow reads, whatever the stored text looked like.
class TelephonyOptions
{
public:
    // Reads every key now.
    static TelephonyOptions load();

    // A switch (check box or option pair): on in the sense of its setting.
    bool isOn(const TelephonySettings::Setting &setting) const;
    void setOn(const TelephonySettings::Setting &setting, bool on);
    // An hour of service, 0 to 24, or a count (minutes).
    int number(const TelephonySettings::Setting &setting) const;
    void setNumber(const TelephonySettings::Setting &setting, int value);
    // A text value (the alternate number).
    QString text(const TelephonySettings::Setting &setting) const;
    void setText(const TelephonySettings::Setting &setting, const QString &text);

    // The stored text of a key that the flows cannot read (no number where they convert
    // one); empty when there is none. The dialog shows the default meanwhile.
    QStringList unreadable() const;

    // Writes every key to DKR.INI (`toDkrIni`) or to the per-user store of DKR, in one write:
    // all of them, or, failed with why, none. A key that is absent and has no fixed default
    // (the alternate number) stays absent while it is left empty: the call-back line then
    // calls the person's own extension.
    Outcome save(bool toDkrIni) const;

private:
    struct Value
    {
        TelephonySettings::Setting setting;
        QString stored; // as read; null when neither store holds the key
        bool readable = true;
        bool on = false; // switches
        int number = 0;  // hours and counts
        QString text;    // texts
        // What the dialog showed when the value was read.
        bool loadedOn = false;
        int loadedNumber = 0;
        QString loadedText;
        bool changed() const { return on != loadedOn || number != loadedNumber || text != loadedText; }
    };
    Value *find(const TelephonySettings::Setting &setting);
    const Value *find(const TelephonySettings::Setting &setting) const;
    static void show(Value &value, const QString &text);
    // The text to store for a value.
    static QString written(const Value &value);

    QList<Value> m_values;
};

} // namespace Linewatch
