#pragma once

#include <QString>

class PromptFile;

// How the kit's own speech sounds, written out: numbers, spelled characters and dates as a
// caller hears them. Each word is looked up in the system voice file (a PromptFile whose
// phrase names are the words' keys: "0" to "19", "20" to "90", "hundred", "thousand",
// "minus", "oh", "star", "pound", "dash", "space", the day names, the month names, "AM", "PM");
// a key the file lacks is spoken with the built-in English word.
class SpokenText
{
public:
    // `system` may be null: the English words alone.
    explicit SpokenText(const PromptFile *system = nullptr) : m_system(system) {}

    // "42" as "forty two"; a text that is not a whole number is spoken digit by digit.
    QString number(const QString &value) const;
    // Character by character: digits and symbols by their words, letters as capitals.
    QString characters(const QString &text) const;
    // The kit's date value "w mm dd hh:nn:ss yyyy " spoken in `format`, whose parts are
    // separated by blanks: "ddd" day name, "mmm" month name, "d" day of the month, "yyyy"
    // the year, "h:n a/p" the time on the 12-hour clock. Empty when the value is no date.
    QString date(const QString &value, const QString &format) const;

private:
    QString word(const QString &key, const QString &english) const;
    QString wholeNumber(qint64 n) const;

    const PromptFile *m_system;
};
