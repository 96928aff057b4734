#include "LabelLayoutSettings.h"

#include "Settings.h"

#include <cmath>

namespace {
const QString App = QStringLiteral("DKR");
const QString Section = QStringLiteral("AttendeeLabels");
// A hand-edited store must not make the label printer lay out millions of labels a page,
// nor put a label or a text beyond the largest sheet it prints on.
constexpr double SmallestLabel = 0.25; // inches
constexpr double SheetInches = 22;

QString prefix(LabelLayoutSettings::Text text)
{
    return text == LabelLayoutSettings::Name ? QStringLiteral("LabelName") : QStringLiteral("LabelDescription");
}

QString decimalText(double value)
{
    // 15 significant digits hide the binary remainder of the tenths (0.2 + 0.1 gives "0.3").
    return QString::number(value, 'g', 15);
}

bool readFlag(const QString &key)
{
    const QString text = GetSetting(App, Section, key).trimmed();
    return text.compare(QStringLiteral("False"), Qt::CaseInsensitive) != 0 && text != QStringLiteral("0");
}

QString flagText(bool on)
{
    return on ? QStringLiteral("True") : QStringLiteral("False");
}
} // namespace

QString LabelLayoutSettings::key(Length length)
{
    switch (length) {
    case Width:
        return QStringLiteral("LabelWidth");
    case Height:
        return QStringLiteral("LabelHeight");
    case NameX:
        return QStringLiteral("LabelNameX");
    case NameY:
        return QStringLiteral("LabelNameY");
    case DescriptionX:
        return QStringLiteral("LabelDescriptionX");
    case DescriptionY:
        return QStringLiteral("LabelDescriptionY");
    }
    return QString();
}

QString LabelLayoutSettings::lengthText(Length length)
{
    const QString def = length == Width ? QStringLiteral("4.0") : length == Height ? QStringLiteral("1.0")
                                                                                   : QStringLiteral("0.1");
    const QString text = GetSetting(App, Section, key(length), def).trimmed();
    bool ok = false;
    const double value = text.toDouble(&ok);
    const double least = length == Width || length == Height ? SmallestLabel : 0;
    return ok && std::isfinite(value) && value >= least && value <= SheetInches ? text : def;
}

Outcome LabelLayoutSettings::saveLength(Length length, const QString &text)
{
    return SaveSetting(App, Section, key(length), text);
}

LabelLayout::Font LabelLayoutSettings::font(Text text)
{
    const QString p = prefix(text);
    LabelLayout::Font font;
    font.face = GetSetting(App, Section, p + QStringLiteral("Font"), QStringLiteral("Arial"));
    if (font.face.trimmed().isEmpty())
        font.face = QStringLiteral("Arial");
    bool ok = false;
    const float size = GetSetting(App, Section, p + QStringLiteral("Size"), QStringLiteral("24")).trimmed().toFloat(&ok);
    font.size = ok && size > 0 && size < 1000 ? double(size) : 24;
    font.bold = readFlag(p + QStringLiteral("Bold"));
    font.italic = readFlag(p + QStringLiteral("Italic"));
    font.underline = readFlag(p + QStringLiteral("Underline"));
    return font;
}

Outcome LabelLayoutSettings::saveFont(Text text, const LabelLayout::Font &font)
{
    const QString p = prefix(text);
    const std::pair<QString, QString> values[] = {
        {QStringLiteral("Font"), font.face},
        {QStringLiteral("Bold"), flagText(font.bold)},
        {QStringLiteral("Size"), QString::number(float(font.size), 'g', 7)},
        {QStringLiteral("Italic"), flagText(font.italic)},
        {QStringLiteral("Underline"), flagText(font.underline)},
    };
    for (const auto &[ending, value] : values) {
        if (const Outcome saved = SaveSetting(App, Section, p + ending, value); !saved)
            return saved;
    }
    return Outcome::done();
}

Outcome LabelLayoutSettings::saveFace(Text text, const QString &face)
{
    return SaveSetting(App, Section, prefix(text) + QStringLiteral("Font"), face);
}

double LabelLayoutSettings::inches(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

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
    if (!(value > 0))
        return std::nullopt;
    return decimalText(value - 0.1);
}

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
