/*
 * Turns the settings table into an editable list and writes it back to one of two stores. load()
 * keeps, for each setting, the stored text, the value that show() parses from it and a snapshot of
 * that value. Getters and setters work on the list in memory by way of find(), so no store changes
 * before save(). save() has written() pick the text: the stored one while value and snapshot
 * agree, otherwise a newly formatted one.
 */
#include "TelephonyOptions.h"

#include "Settings.h"
#include "TeleValue.h"

namespace Linewatch {

using TelephonySettings::Sense;

namespace {

// Senses are excluded by name, so one added to the enum counts as a switch here, as it does in the
// final branches of show() and written().
bool isSwitch(Sense sense)
{
    return sense != Sense::Hour && sense != Sense::Count && sense != Sense::Text;
}

std::optional<int> countOf(const QString &text)
{
    const Result<int> count = Telephony::ReadInt16(text, QStringLiteral("setting"));
    if (!count)
        return std::nullopt;
    return *count;
}

} // namespace

TelephonyOptions TelephonyOptions::load()
{
    TelephonyOptions options;
    for (const TelephonySettings::Setting &setting : TelephonySettings::All()) {
        Value value;
        value.setting = setting;
        // A null default tells an absent key from a stored one.
        value.stored = ReadSetting(setting.key, QString());
        const QString def = TelephonySettings::Default(setting);
        show(value, value.stored.isNull() ? def : value.stored);
        // The second show() also resets readable to what the default gives, which is why
        // unreadable() has to parse the stored text again.
        if (!value.readable)
            show(value, def); // what the dialog shows; the stored text stays
        // The snapshot follows the fallback: a stored "abc" with default 60 gives number and
        // loadedNumber 60, counts as unchanged and is written back as "abc".
        value.loadedOn = value.on;
        value.loadedNumber = value.number;
        value.loadedText = value.text;
        options.m_values.append(value);
    }
    return options;
}

void TelephonyOptions::show(Value &value, const QString &text)
{
    const Sense sense = value.setting.sense;
    value.readable = true;
    if (sense == Sense::Text) {
        value.text = text;
    } else if (sense == Sense::Hour) {
        const std::optional<int> hour = TelephonySettings::HourOf(text);
        value.readable = hour.has_value();
        value.number = hour.value_or(0);
    } else if (sense == Sense::Count) {
        const std::optional<int> count = countOf(text);
        value.readable = count.has_value();
        value.number = count.value_or(0);
    } else {
        const std::optional<bool> on = TelephonySettings::IsOn(sense, text);
        value.readable = on.has_value();
        value.on = on.value_or(false);
    }
}

TelephonyOptions::Value *TelephonyOptions::find(const TelephonySettings::Setting &setting)
{
    for (Value &value : m_values) {
        if (TelephonySettings::SameKey(value.setting, setting))
            return &value;
    }
    qWarning("TelephonyOptions: no setting %s", qPrintable(TelephonySettings::Name(setting)));
    return nullptr;
}

const TelephonyOptions::Value *TelephonyOptions::find(const TelephonySettings::Setting &setting) const
{
    // The cast just shares the search: the other overload modifies nothing, and its result becomes
    // const again here.
    return const_cast<TelephonyOptions *>(this)->find(setting);
}

bool TelephonyOptions::isOn(const TelephonySettings::Setting &setting) const
{
    const Value *value = find(setting);
    return value && value->on;
}

void TelephonyOptions::setOn(const TelephonySettings::Setting &setting, bool on)
{
    // Setting the flag on an hour would make changed() true and turn a stored "8.5" into "9" at
    // saving, so other senses are ignored.
    if (Value *value = find(setting); value && isSwitch(value->setting.sense))
        value->on = on;
}

int TelephonyOptions::number(const TelephonySettings::Setting &setting) const
{
    const Value *value = find(setting);
    return value ? value->number : 0;
}

void TelephonyOptions::setNumber(const TelephonySettings::Setting &setting, int number)
{
    if (Value *value = find(setting))
        value->number = number;
}

QString TelephonyOptions::text(const TelephonySettings::Setting &setting) const
{
    const Value *value = find(setting);
    return value ? value->text : QString();
}

void TelephonyOptions::setText(const TelephonySettings::Setting &setting, const QString &text)
{
    if (Value *value = find(setting))
        value->text = text;
}

QStringList TelephonyOptions::unreadable() const
{
    QStringList found;
    for (const Value &value : m_values) {
        if (!value.stored.isNull()) {
            // show() overwrites what it parses into, so the check runs on a copy and leaves the
            // value on display alone.
            Value probe = value;
            show(probe, value.stored);
            if (!probe.readable)
                found.append(TelephonySettings::Name(value.setting) + QStringLiteral(" = ") + value.stored);
        }
    }
    return found;
}

QString TelephonyOptions::written(const Value &value)
{
    // Null and empty strings compare equal, so an empty text set on an absent key without a
    // default is no change and the result stays null.
    if (!value.changed())
        return value.stored.isNull() ? TelephonySettings::Default(value.setting) : value.stored;
    switch (value.setting.sense) {
    case Sense::Text:
        return value.text;
    case Sense::Hour:
    case Sense::Count:
        return QString::number(value.number);
    default:
        return value.on ? QStringLiteral("1") : QStringLiteral("0");
    }
}

Outcome TelephonyOptions::save(bool toDkrIni) const
{
    SettingsWrite write = toDkrIni ? SettingsWrite::dkrIni() : SettingsWrite::userStore(QStringLiteral("DKR"));
    for (const Value &value : m_values) {
        const QString text = written(value);
        if (text.isNull())
            continue; // absent, no fixed default, left empty
        write.set(value.setting.key, text);
    }
    return write.write();
}

} // namespace Linewatch
