/*
 * Reads the stored badge layout as checked lengths and fonts and writes edited values back.
 * Reading goes through GetSetting and falls back to the default carried in the key when a text
 * fails its check, while the save functions store what they are given without checking it. A
 * single value is saved with SaveSetting; values that belong together are chained on one
 * SettingsWrite and stored by one write(). The spin button functions work on texts alone and leave
 * storing the result to their caller.
 */
#include "LabelLayoutSettings.h"

#include "Settings.h"

#include <cmath>

namespace {
// The badge layout's keys. A flag has no default of its own: a missing one counts as true.
namespace Keys {
constexpr SettingKey Width{"DKR", "AttendeeLabels", "LabelWidth", "4.0"};
constexpr SettingKey Height{"DKR", "AttendeeLabels", "LabelHeight", "1.0"};
constexpr SettingKey NameX{"DKR", "AttendeeLabels", "LabelNameX", "0.1"};
constexpr SettingKey NameY{"DKR", "AttendeeLabels", "LabelNameY", "0.1"};
constexpr SettingKey DescriptionX{"DKR", "AttendeeLabels", "LabelDescriptionX", "0.1"};
constexpr SettingKey DescriptionY{"DKR", "AttendeeLabels", "LabelDescriptionY", "0.1"};

// Bundles the keys of one font so that font() and saveFont() serve both texts with the same code.
struct FontKeys
{
    SettingKey face, bold, size, italic, underline; // in the order they are written
};
// The entries match the members of FontKeys by position. All have the same type, so a swapped pair
// would still compile and, for example, read the size as a flag.
constexpr FontKeys NameFont{{"DKR", "AttendeeLabels", "LabelNameFont", "Arial"},
                            {"DKR", "AttendeeLabels", "LabelNameBold", nullptr},
                            {"DKR", "AttendeeLabels", "LabelNameSize", "24"},
                            {"DKR", "AttendeeLabels", "LabelNameItalic", nullptr},
                            {"DKR", "AttendeeLabels", "LabelNameUnderline", nullptr}};
constexpr FontKeys DescriptionFont{{"DKR", "AttendeeLabels", "LabelDescriptionFont", "Arial"},
                                   {"DKR", "AttendeeLabels", "LabelDescriptionBold", nullptr},
                                   {"DKR", "AttendeeLabels", "LabelDescriptionSize", "24"},
                                   {"DKR", "AttendeeLabels", "LabelDescriptionItalic", nullptr},
                                   {"DKR", "AttendeeLabels", "LabelDescriptionUnderline", nullptr}};
} // namespace Keys

const SettingKey &lengthKey(LabelLayoutSettings::Length length)
{
    switch (length) {
    case LabelLayoutSettings::Width:
        return Keys::Width;
    case LabelLayoutSettings::Height:
        return Keys::Height;
    case LabelLayoutSettings::NameX:
        return Keys::NameX;
    case LabelLayoutSettings::NameY:
        return Keys::NameY;
    case LabelLayoutSettings::DescriptionX:
        return Keys::DescriptionX;
    case LabelLayoutSettings::DescriptionY:
        return Keys::DescriptionY;
    }
    // Reached only by a number cast to Length that names no enumerator. With no default label in
    // the switch, compilers can warn when a new Length lacks its case.
    return Keys::Width;
}

const Keys::FontKeys &fontKeys(LabelLayoutSettings::Text text)
{
    return text == LabelLayoutSettings::Name ? Keys::NameFont : Keys::DescriptionFont;
}

// Meant for the length, face and size keys; a flag's key has a null def and would give a null
// text.
QString defaultText(const SettingKey &key)
{
    return QLatin1String(key.def);
}
// A hand-edited store must not make the label printer lay out millions of labels a page,
// nor put a label or a text beyond the largest sheet it prints on.
constexpr double SmallestLabel = 0.25; // inches
constexpr double SheetInches = 22;

// The 'g' format also drops trailing zeros, so a step up from "3.9" gives "4" and not "4.0".
QString decimalText(double value)
{
    // 15 significant digits hide the binary remainder of the tenths (0.2 + 0.1 gives "0.3").
    return QString::number(value, 'g', 15);
}

// Only "False" in any letter case and "0" switch a flag off, after outer blanks are removed. An
// empty text or one such as "no" counts as true.
bool readFlag(const SettingKey &key)
{
    const QString text = GetSetting(key).trimmed();
    return text.compare(QStringLiteral("False"), Qt::CaseInsensitive) != 0 && text != QStringLiteral("0");
}

QString flagText(bool on)
{
    return on ? QStringLiteral("True") : QStringLiteral("False");
}
} // namespace

QString LabelLayoutSettings::key(Length length)
{
    return QLatin1String(lengthKey(length).key);
}

QString LabelLayoutSettings::lengthText(Length length)
{
    const SettingKey &setting = lengthKey(length);
    const QString def = defaultText(setting);
    const QString text = GetSetting(setting, def).trimmed();
    bool ok = false;
    const double value = text.toDouble(&ok);
    // The lower bound depends on the kind of length: "0.2" is refused as a width and gives "4.0",
    // but is kept as an offset, where 0 is allowed too.
    const double least = length == Width || length == Height ? SmallestLabel : 0;
    // The accepted text comes back as it was stored, only trimmed, so "4.50" is not rewritten as
    // "4.5". A text with a decimal comma such as "4,5" does not parse and gives the default.
    return ok && std::isfinite(value) && value >= least && value <= SheetInches ? text : def;
}

// The bounds are applied on reading: a saved "30" is stored as it is, and lengthText then answers
// the default.
Outcome LabelLayoutSettings::saveLength(Length length, const QString &text)
{
    return SaveSetting(lengthKey(length), text);
}

LabelLayout::Font LabelLayoutSettings::font(Text text)
{
    const Keys::FontKeys &keys = fontKeys(text);
    LabelLayout::Font font;
    font.face = GetSetting(keys.face, defaultText(keys.face));
    // Covers a face stored as blanks, which would otherwise be taken as a font name. Any other
    // face is kept untrimmed.
    if (font.face.trimmed().isEmpty())
        font.face = defaultText(keys.face);
    bool ok = false;
    const float size = GetSetting(keys.size, defaultText(keys.size)).trimmed().toFloat(&ok);
    // NaN fails the first comparison and infinity the second, so neither needs a test of its own.
    // "999.5" passes; "0", "-12" and "1000" give the default of 24.
    font.size = ok && size > 0 && size < 1000 ? double(size) : defaultText(keys.size).toDouble();
    font.bold = readFlag(keys.bold);
    font.italic = readFlag(keys.italic);
    font.underline = readFlag(keys.underline);
    return font;
}

Outcome LabelLayoutSettings::saveFont(Text text, const LabelLayout::Font &font)
{
    const Keys::FontKeys &keys = fontKeys(text);
    // One store serves all five keys because they carry the same app. The size is written as a
    // float with at most seven significant digits, so 10.1 is stored as "10.1" and not with the
    // float's binary remainder.
    return SettingsWrite::userStore(QLatin1String(keys.face.app))
        .set(keys.face, font.face)
        .set(keys.bold, flagText(font.bold))
        .set(keys.size, QString::number(float(font.size), 'g', 7))
        .set(keys.italic, flagText(font.italic))
        .set(keys.underline, flagText(font.underline))
        .write();
}

Outcome LabelLayoutSettings::saveFace(Text text, const QString &face)
{
    return SaveSetting(fontKeys(text).face, face);
}

// The array is indexed by the value of Length, so lengths[0] is the width and lengths[2] is NameX;
// reordering the enum changes what callers must pass, and a further Length needs a larger array.
// The font sizes, the flags and the description's face are left untouched.
Outcome LabelLayoutSettings::saveShown(const std::array<QString, 6> &lengths, const QString &nameFace)
{
    // In the order the window shows them: the label's size, the name, the event name.
    const auto length = [&lengths](Length l) { return lengths[std::size_t(l)]; };
    return SettingsWrite::userStore(QLatin1String(Keys::Width.app))
        .set(Keys::Width, length(Width))
        .set(Keys::Height, length(Height))
        .set(Keys::NameFont.face, nameFace)
        .set(Keys::NameX, length(NameX))
        .set(Keys::NameY, length(NameY))
        .set(Keys::DescriptionX, length(DescriptionX))
        .set(Keys::DescriptionY, length(DescriptionY))
        .write();
}

double LabelLayoutSettings::inches(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

// The text is parsed afresh at each click, so rounding remainders do not add up over many steps.
// Unreadable text counts as 0 and steps to "0.1"; with a limit of 8, "7.9" gives "8" and the next
// click is refused.
std::optional<QString> LabelLayoutSettings::spinUp(const QString &text, double limit)
{
    const double value = inches(text);
    if (!(value < limit))
        return std::nullopt;
    return decimalText(value + 0.1);
}

std::optional<QString> LabelLayoutSettings::spinDown(const QString &text)
{
    const double value = inches(text);
    // "0.1" still steps down to "0", and there the button stops. Unreadable text counts as 0 and
    // is refused as well.
    if (!(value > 0))
        return std::nullopt;
    return decimalText(value - 0.1);
}

// These limits bind the up button alone. A stored width of 12 is within what lengthText accepts
// and stays; it just cannot be stepped up further. The label's size matters only for the offsets.
double LabelLayoutSettings::upperLimit(Length length, double labelWidth, double labelHeight)
{
    switch (length) {
    case Width:
        return 8;
    case Height:
        return 10;
    case NameX:
    case DescriptionX:
        return labelWidth;
    case NameY:
    case DescriptionY:
        return labelHeight;
    }
    return 0;
}
