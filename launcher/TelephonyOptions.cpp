#include "TelephonyOptions.h"

#include "Settings.h"
#include "TeleValue.h"

namespace Linewatch {

using TelephonySettings::Sense;

namespace {

const QString App = QStringLiteral("DKR");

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
        value.stored = ReadSetting(App, setting.section, setting.key, QString());
        show(value, value.stored.isNull() ? setting.def : value.stored);
        if (!value.readable)
            show(value, setting.def); // what the dialog shows; the stored text stays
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

TelephonyOptions::Value *TelephonyOptions::find(const QString &section, const QString &key)
{
    for (Value &value : m_values) {
        if (value.setting.section.compare(section, Qt::CaseInsensitive) == 0
            && value.setting.key.compare(key, Qt::CaseInsensitive) == 0)
            return &value;
    }
    qWarning("TelephonyOptions: no setting %s/%s", qPrintable(section), qPrintable(key));
    return nullptr;
}

const TelephonyOptions::Value *TelephonyOptions::find(const QString &section, const QString &key) const
{
    return const_cast<TelephonyOptions *>(this)->find(section, key);
}

bool TelephonyOptions::isOn(const QString &section, const QString &key) const
{
    const Value *value = find(section, key);
    return value && value->on;
}

void TelephonyOptions::setOn(const QString &section, const QString &key, bool on)
{
    if (Value *value = find(section, key); value && isSwitch(value->setting.sense))
        value->on = on;
}

int TelephonyOptions::number(const QString &section, const QString &key) const
{
    const Value *value = find(section, key);
    return value ? value->number : 0;
}

void TelephonyOptions::setNumber(const QString &section, const QString &key, int number)
{
    if (Value *value = find(section, key))
        value->number = number;
}

QString TelephonyOptions::text(const QString &section, const QString &key) const
{
    const Value *value = find(section, key);
    return value ? value->text : QString();
}

void TelephonyOptions::setText(const QString &section, const QString &key, const QString &text)
{
    if (Value *value = find(section, key))
        value->text = text;
}

QStringList TelephonyOptions::unreadable() const
{
    QStringList found;
    for (const Value &value : m_values) {
        if (!value.stored.isNull()) {
            Value probe = value;
            show(probe, value.stored);
            if (!probe.readable)
                found.append(value.setting.section + QLatin1Char('/') + value.setting.key + QStringLiteral(" = ")
                             + value.stored);
        }
    }
    return found;
}

QString TelephonyOptions::written(const Value &value)
{
    if (!value.changed())
        return value.stored.isNull() ? value.setting.def : value.stored;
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
    for (const Value &value : m_values) {
        const QString text = written(value);
        if (text.isNull())
            continue; // absent, no fixed default, left empty
        const Outcome done = toDkrIni ? WriteDkrIni(value.setting.section, value.setting.key, text)
                                      : SaveSetting(App, value.setting.section, value.setting.key, text);
        if (!done)
            return Outcome::failed(value.setting.section + QLatin1Char('/') + value.setting.key + QStringLiteral(": ")
                                   + done.reason());
    }
    return Outcome::done();
}

} // namespace Linewatch
