/*
 * Turns a small text file into a ReportDefinition, or into an Outcome that carries a
 * ReportFileError number. read() checks where the path leads, loads a bounded number of bytes,
 * decodes them strictly and hands the text to parse(), which can also be called alone on text from
 * elsewhere. parse() walks the lines once, fills a local definition entry by entry and returns it
 * only after the closing checks, so a caller never receives half a definition. formula() also
 * serves parse() as its duplicate check; ReportSource uses it together with field() to resolve
 * names.
 */
#include "ReportDefinition.h"

#include "GuiMisc.h"
#include "ReportFileError.h"
#include "SharedFolderFiles.h"

#include <QFileInfo>
#include <QStringDecoder>

namespace {

Outcome definitionError(const QString &name, int line, const QString &what)
{
    return Outcome::failed(QStringLiteral("Report definition %1, line %2: %3").arg(name).arg(line).arg(what),
                           ReportFileError::BadDefinition);
}

// Used both for bytes that are not text and for text without the signature, so the two cases give
// the caller the same error number.
Outcome wrongFormat(const QString &name)
{
    return Outcome::failed(QStringLiteral("%1 is not a report definition of this program: it does not begin "
                                          "with the line \"%2\"")
                               .arg(name, ReportDefinition::signature()),
                           ReportFileError::WrongFormat);
}

// Text we can read: UTF-8 without control characters other than tab and line ends.
bool decodeText(const QByteArray &bytes, QString *text)
{
    // *text is overwritten before the checks, so its content counts only when the result is true.
    QStringDecoder decoder(QStringDecoder::Utf8);
    *text = decoder.decode(bytes);
    if (decoder.hasError())
        return false;
    // A NUL or another control character is valid UTF-8, so a decode without error does not yet
    // show that the bytes are text.
    for (const QChar c : std::as_const(*text)) {
        if (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            return false;
    }
    return true;
}

std::optional<ReportDefinition::Format> formatNamed(const QString &name)
{
    // These names are spelled out again in the "unknown format" message of parse(), so a format
    // added here must be added there too.
    static const QList<QPair<QString, ReportDefinition::Format>> formats{
        {QStringLiteral("text"), ReportDefinition::Text},
        {QStringLiteral("date"), ReportDefinition::Date},
        {QStringLiteral("time"), ReportDefinition::Time},
        {QStringLiteral("datetime"), ReportDefinition::DateTime},
        {QStringLiteral("currency"), ReportDefinition::Currency},
    };
    for (const auto &[text, format] : formats) {
        if (name.compare(text, Qt::CaseInsensitive) == 0)
            return format;
    }
    return std::nullopt;
}

// Empty items are kept: "10,,30" gives "10", "" and "30". Positions relies on this, because ""
// fails as a number and the line is refused instead of quietly losing an item.
QStringList commaList(const QString &text)
{
    QStringList items;
    for (const QString &item : text.split(QLatin1Char(',')))
        items << item.trimmed();
    return items;
}

} // namespace

Result<ReportDefinition> ReportDefinition::read(const QString &path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    // exists() follows links, so a link whose target is gone is reported here as not found and
    // does not reach the folder check.
    if (!info.exists())
        return Outcome::failed(QStringLiteral("The report file %1 was not found in %2").arg(name, info.absolutePath()),
                               ReportFileError::FileNotFound);
    // A link may point anywhere; the file must really lie in the folder the caller chose.
    if (!LiesInItsFolder(path))
        return Outcome::failed(QStringLiteral("The report file %1 is a link to a file outside %2").arg(name, info.absolutePath()),
                               ReportFileError::FileUnreadable);
    // A folder of that name passes exists(), so it is turned away here with a text of its own.
    if (!info.isFile())
        return Outcome::failed(QStringLiteral("%1 is not a file").arg(name), ReportFileError::FileUnreadable);
    const QString tooLarge = QStringLiteral("The report file %1 is larger than a report definition can be (%2 KB)")
                                 .arg(name)
                                 .arg(MaxFileSize / 1024);
    // A link may be followed at this point because the folder check above has already accepted
    // where it leads. The limit is handed to the read itself, so the result does not hang on a
    // size looked up earlier.
    const BoundedRead read = ReadBoundedFile(path, MaxFileSize, LinkAtName::Follow);
    if (read.status == BoundedRead::TooLarge)
        return Outcome::failed(tooLarge, ReportFileError::FileTooLarge);
    if (read.status == BoundedRead::Unreadable)
        return Outcome::failed(QStringLiteral("The report file %1 cannot be read: %2").arg(name, read.error),
                               ReportFileError::FileUnreadable);
    QString text;
    if (!decodeText(read.bytes, &text))
        return wrongFormat(name);
    return parse(text, name);
}

// Keys are compared without regard to case. Column, Formula and Field entries add up over the
// lines, while a repeated entry of another kind replaces the earlier value. The first line that
// cannot be read ends the parse with its number, counted from 1.
Result<ReportDefinition> ReportDefinition::parse(const QString &text, const QString &name)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    int lineNumber = 0;
    bool signatureSeen = false;
    ReportDefinition definition;
    for (QString line : lines) {
        ++lineNumber;
        // Besides indentation this drops the carriage return that splitting at the line feed
        // leaves behind in files with Windows line ends.
        line = line.trimmed();
        // A byte order mark is not white space, so trimmed() leaves it in place and the comparison
        // with the signature would fail. It is looked for on the first line only.
        if (lineNumber == 1 && line.startsWith(QChar(0xFEFF)))
            line = line.mid(1).trimmed();
        // This comes before the signature test, so blank lines and # lines may stand above the
        // signature. A # further along in a line is part of the value.
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (!signatureSeen) {
            if (line != signature())
                return wrongFormat(name);
            signatureSeen = true;
            continue;
        }
        // The first equals sign splits the line, so a value may contain more of them: "Title = A =
        // B" gives the value "A = B".
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            return definitionError(name, lineNumber, QStringLiteral("\"%1\" is not an entry of the form Key = value").arg(line));
        const QStringList keyWords = line.left(equals).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString value = line.mid(equals + 1).trimmed();
        // value(0) yields an empty string for an empty list, so a line such as "= x" gets as far
        // as the check below, where words == 0 refuses it.
        const QString key = keyWords.value(0).toLower();
        const int words = int(keyWords.size());
        // Formula and Field must have exactly two words before the equals sign, and another key
        // may not have two. "Formula Total" gives true != true and passes; "Formula" alone gives
        // true != false and "Report Title" gives false != true, and both are refused.
        if ((key == QLatin1String("formula") || key == QLatin1String("field")) != (words == 2) || words == 0)
            return definitionError(name, lineNumber, QStringLiteral("\"%1\" is not an entry of this format").arg(line.left(equals).trimmed()));
        // Refusing empty values here is what lets formula() and field() use an empty string to
        // mean "no such entry".
        if (value.isEmpty())
            return definitionError(name, lineNumber, QStringLiteral("the entry %1 has no value").arg(keyWords.join(QLatin1Char(' '))));

        if (key == QLatin1String("title")) {
            definition.title = value;
        } else if (key == QLatin1String("subtitle")) {
            definition.subtitle = value;
        } else if (key == QLatin1String("source")) {
            definition.source = value;
        } else if (key == QLatin1String("tables")) {
            definition.tables = commaList(value);
        } else if (key == QLatin1String("formula")) {
            QString formulaName = keyWords.at(1);
            if (formulaName.startsWith(QLatin1Char('@')))
                formulaName = formulaName.mid(1);
            // The lookup ignores case, so "Total" and "@TOTAL" count as the same formula.
            if (formulaName.isEmpty() || !definition.formula(formulaName).isEmpty())
                return definitionError(name, lineNumber, QStringLiteral("the formula field @%1 is unnamed or defined twice").arg(formulaName));
            definition.formulas.append({formulaName, value});
        } else if (key == QLatin1String("field")) {
            const QString tableField = keyWords.at(1);
            if (!tableField.contains(QLatin1Char('.')))
                return definitionError(name, lineNumber, QStringLiteral("the field %1 is not written Table.Field").arg(tableField));
            definition.fields.append({tableField, value});
        } else if (key == QLatin1String("column")) {
            const QStringList parts = value.split(QLatin1Char('|'));
            // The heading may be empty but the field may not: "| {@Total}" makes a column without
            // a heading. "Start | {Reservation.Start} | datetime" splits into three parts, and a
            // fourth is refused.
            if (parts.size() < 2 || parts.size() > 3 || parts.at(1).trimmed().isEmpty())
                return definitionError(name, lineNumber, QStringLiteral("a column is written Heading | field [| format]"));
            Column column{parts.at(0).trimmed(), parts.at(1).trimmed(), Text};
            if (parts.size() == 3) {
                const std::optional<Format> format = formatNamed(parts.at(2).trimmed());
                if (!format)
                    return definitionError(name, lineNumber, QStringLiteral("unknown format \"%1\" (text, date, time, datetime or currency)").arg(parts.at(2).trimmed()));
                column.format = *format;
            }
            // Tested before appending, so the fifth column still fits and the sixth is refused.
            if (definition.columns.size() == MaxColumns)
                return definitionError(name, lineNumber, QStringLiteral("a report has at most %1 columns").arg(MaxColumns));
            definition.columns.append(column);
        } else if (key == QLatin1String("positions")) {
            definition.positions.clear();
            // Starting from 0 makes 1 the lowest position allowed. "20, 45, 70" passes; in "20,
            // 20" the second item fails because 20 <= 20. A fifth item fails because four are
            // already stored, the first column needing no position.
            int previous = 0;
            for (const QString &item : commaList(value)) {
                bool ok = false;
                const int percent = item.toInt(&ok);
                if (!ok || percent <= previous || percent >= 100 || definition.positions.size() == MaxColumns - 1)
                    return definitionError(name, lineNumber, QStringLiteral("positions are up to four rising percentages below 100"));
                definition.positions.append(percent);
                previous = percent;
            }
        } else if (key == QLatin1String("group")) {
            definition.group = value;
        } else if (key == QLatin1String("sort")) {
            definition.sort = commaList(value);
        } else if (key == QLatin1String("total")) {
            definition.totalLabel = value;
        } else {
            return definitionError(name, lineNumber, QStringLiteral("unknown entry \"%1\"").arg(keyWords.first()));
        }
    }
    // Reached without a signature when the text is empty or holds nothing but blank lines and #
    // lines.
    if (!signatureSeen)
        return wrongFormat(name);
    // An entry that is absent has no line of its own, so these two errors give the number of the
    // last line.
    if (definition.source.isEmpty())
        return definitionError(name, lineNumber, QStringLiteral("the definition names no Source"));
    if (definition.columns.isEmpty())
        return definitionError(name, lineNumber, QStringLiteral("the definition has no Column"));
    // "Daily.List.rpx" gets the title "Daily.List", since completeBaseName() cuts at the last dot
    // only.
    if (definition.title.isEmpty())
        definition.title = QFileInfo(name).completeBaseName();
    return definition;
}

QString ReportDefinition::formula(const QString &name) const
{
    for (const auto &[formulaName, expression] : formulas) {
        if (formulaName.compare(name, Qt::CaseInsensitive) == 0)
            return expression;
    }
    return QString();
}

// The first match wins, which matters because parse() accepts a second Field entry for the same
// Table.Field.
QString ReportDefinition::field(const QString &tableField) const
{
    for (const auto &[name, expression] : fields) {
        if (name.compare(tableField, Qt::CaseInsensitive) == 0)
            return expression;
    }
    return QString();
}
