#include "LineBreak.h"
#include "PageRecorder.h"
#include "ReportPrinter.h"

#include <QTest>
#include <QTextBoundaryFinder>

#include <functional>

// Breaking the lines of a report to fit a width: every break stands where the rule puts it
// (the longest part narrower than the width, back to its last blank, between whole
// characters and at least one of them), in a font of known widths and in the printer's
// fonts, however well the break was guessed; and breaking a paragraph line by line
// measures in proportion to its length.
class tst_LineBreak : public QObject
{
    Q_OBJECT

private slots:
    void breaksWhereTheRuleSays_data();
    void breaksWhereTheRuleSays();
    void printerFontBreaksWhereTheRuleSays_data();
    void printerFontBreaksWhereTheRuleSays();
    void wrappingMeasuresInProportionToTheText_data();
    void wrappingMeasuresInProportionToTheText();
};

namespace {

using WidthOf = std::function<double(QStringView)>;

// The rule, measuring every part that ends between two characters (grapheme clusters) from
// the shortest up: the length of the first line.
qsizetype ruleBreak(QStringView text, double width, const WidthOf &widthOf)
{
    if (text.size() <= 1 || widthOf(text) <= width)
        return text.size();
    QList<qsizetype> ends; // where each character of the text ends
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype end = characters.toNextBoundary(); end > 0; end = characters.toNextBoundary())
        ends << end;
    qsizetype longest = 0;
    for (const qsizetype end : std::as_const(ends)) {
        if (end == text.size() || !(widthOf(text.left(end)) < width))
            break;
        longest = end;
    }
    for (qsizetype n = longest; n >= 1; --n) {
        if (text.at(n - 1) == QLatin1Char(' ') && ends.contains(n))
            return n;
    }
    return longest > 0 ? longest : ends.first();
}

// The lengths of the lines `text` is broken into, line after line.
QList<qsizetype> lineLengths(const QString &text, const std::function<qsizetype(QStringView)> &breakLine)
{
    QList<qsizetype> lengths;
    for (qsizetype start = 0; start < text.size();) {
        const qsizetype length = breakLine(QStringView(text).mid(start));
        if (length < 1)
            return lengths << length; // would never end
        lengths << length;
        start += length;
    }
    return lengths;
}

// A font of known widths: "i" and the blank 1, "W" 3, an accent to put over a letter 0, any
// other character 2; a text is as wide as its widest line.
double knownAdvance(QChar c)
{
    if (c == QLatin1Char('i') || c == QLatin1Char(' '))
        return 1;
    if (c == QLatin1Char('W'))
        return 3;
    if (c == QChar(0x0301))
        return 0;
    return 2;
}

double knownWidth(QStringView text)
{
    double widest = 0, x = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n')) {
            x = 0;
            continue;
        }
        x += knownAdvance(c);
        widest = std::max(widest, x);
    }
    return widest;
}

QString prose(qsizetype length)
{
    const QString words = QStringLiteral("Set up twelve chairs in rows, a projector and coffee for twelve; the AVAWAY "
                                         "room is to be cleared by 5:00 PM for the next group. ");
    QString text;
    while (text.size() < length)
        text += words;
    text.truncate(length);
    return text;
}

} // namespace

void tst_LineBreak::breaksWhereTheRuleSays_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("guessed"); // the characters' own widths, as a share of their true ones
    const QString accent(QChar(0x0301));
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    const QString flags = QString::fromUcs4(U"\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7"); // two flags
    const QString family = QString::fromUcs4(U"\U0001F468\u200D\U0001F469\u200D\U0001F467");
    const struct
    {
        const char *name;
        QString text;
        double width;
    } cases[] = {
        {"fits", QStringLiteral("abc"), 10},
        {"exactly as wide as the line", QStringLiteral("abc"), 6},
        {"one character", QStringLiteral("W"), 1},
        {"words", QStringLiteral("lorem ipsum dolor sit amet"), 13},
        {"a word longer than the line", QStringLiteral("WWWWWWWWWW"), 7},
        {"first character wider than the line", QStringLiteral("Wi"), 2},
        {"no width", QStringLiteral("abc def"), 0},
        {"part exactly as wide, then a blank", QStringLiteral("a bc"), 4},
        {"part exactly as wide, the rest without width", QStringLiteral("ab") + accent + accent, 4},
        {"part exactly as wide, then wider", QStringLiteral("ab") + accent + QStringLiteral("c"), 4},
        {"leading blank", QStringLiteral(" abcdef ghi"), 5},
        {"double blanks", QStringLiteral("ab  cd  ef gh"), 9},
        {"blank right at the edge", QStringLiteral("abcd efgh"), 9},
        {"narrow and wide letters", QStringLiteral("iiii WWW iiiiiiii WW iii W"), 8},
        {"line breaks inside", QStringLiteral("ab\ncdef gh\nij"), 7},
        {"a paragraph", prose(700), 37},
        // A line holds at least one whole character, however narrow: an emoji is two UTF-16
        // units, an accented letter a letter and its accent.
        {"emoji in a column narrower than one", emoji.repeated(200), 1},
        {"accented letters in a column narrower than one", (QStringLiteral("e") + accent).repeated(200), 1},
        {"a letter with many accents", (QStringLiteral("e") + accent.repeated(20)).repeated(5), 1},
        {"flags in a column narrower than one", flags.repeated(20), 3},
        {"a family of joined emoji", family.repeated(10), 3},
        {"emoji between words", QStringLiteral("ab ") + emoji + emoji + QStringLiteral(" cd ") + emoji, 5},
        {"emoji where the line ends", QStringLiteral("abc") + emoji.repeated(4), 7},
        {"accent where the line ends", QStringLiteral("abc") + (QStringLiteral("d") + accent).repeated(3), 7},
        {"a blank carrying an accent", QStringLiteral("ab ") + accent + QStringLiteral("cdef ghi"), 7},
    };
    // Where the break is does not hang on how well it was guessed from the characters' own
    // widths: right, too short, too long, or not at all.
    const struct
    {
        const char *name;
        double guessed;
    } guesses[] = {{"guessed right", 1}, {"guessed short", 2}, {"guessed long", 0.5}, {"not guessed", 0}};
    for (const auto &each : cases) {
        for (const auto &guess : guesses)
            QTest::addRow("%s, %s", each.name, guess.name) << each.text << each.width << guess.guessed;
    }
}

void tst_LineBreak::breaksWhereTheRuleSays()
{
    QFETCH(QString, text);
    QFETCH(double, width);
    QFETCH(double, guessed);
    const TextMeasure measure{[](const QString &part) { return knownWidth(part); },
                              [guessed](QChar c) { return guessed * knownAdvance(c); }};
    const QList<qsizetype> expected = lineLengths(text, [&](QStringView rest) { return ruleBreak(rest, width, knownWidth); });
    const QList<qsizetype> broken = lineLengths(text, [&](QStringView rest) { return LineBreak(rest, width, measure); });
    QCOMPARE(broken, expected);
}

void tst_LineBreak::printerFontBreaksWhereTheRuleSays_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("style");
    QTest::addColumn<double>("width");
    QString word(400, QLatin1Char('m'));
    QTest::newRow("paragraph on the page") << prose(3000) << QString() << 11520.0 * 0.8;
    QTest::newRow("paragraph in a column") << prose(1500) << QString() << 2304.0;
    QTest::newRow("bold italic in a narrow column") << prose(1000) << QStringLiteral("bold italic") << 900.0;
    QTest::newRow("large serif") << prose(1500) << QStringLiteral("serif 18") << 5000.0;
    QTest::newRow("a long word") << word << QString() << 2304.0;
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    const QString accented = QStringLiteral("e") + QChar(0x0301);
    QTest::newRow("emoji in a column narrower than one") << emoji.repeated(200) << QString() << 1.0;
    QTest::newRow("accented letters in a column narrower than one") << accented.repeated(200) << QString() << 1.0;
    QTest::newRow("kerned pairs") << QStringLiteral("AVAVAVAV WAWAWA To Ty Yo LT AV ").repeated(30) << QStringLiteral("serif 18")
                                  << 3000.0;
}

void tst_LineBreak::printerFontBreaksWhereTheRuleSays()
{
    QFETCH(QString, text);
    QFETCH(QString, style);
    QFETCH(double, width);
    const ReportPrinter printer;
    QFont font = printer.font();
    if (style.contains(QLatin1String("serif"))) {
        font.setFamily(QStringLiteral("Serif"));
        font.setStyleHint(QFont::Serif);
        font.setPointSize(18);
    }
    PageRecorder page(printer.geometry(), font);
    page.setBold(style.contains(QLatin1String("bold")));
    page.setItalic(style.contains(QLatin1String("italic")));
    const WidthOf widthOf = [&page](QStringView part) { return page.textWidth(part.toString()); };
    const QList<qsizetype> expected = lineLengths(text, [&](QStringView rest) { return ruleBreak(rest, width, widthOf); });
    const QList<qsizetype> broken = lineLengths(text, [&](QStringView rest) { return page.lineBreak(rest, width); });
    QVERIFY(broken.size() > 3);
    QCOMPARE(broken, expected);
}

void tst_LineBreak::wrappingMeasuresInProportionToTheText_data()
{
    QTest::addColumn<QString>("repeated"); // what the paragraph repeats; empty for words
    QTest::addColumn<bool>("narrow");      // a column narrower than one character, else the page
    QTest::newRow("words on a page") << QString() << false;
    QTest::newRow("emoji in a column narrower than one") << QString::fromUcs4(U"\U0001F600") << true;
    QTest::newRow("accented letters in a column narrower than one") << QStringLiteral("e\u0301") << true;
}

void tst_LineBreak::wrappingMeasuresInProportionToTheText()
{
    // The characters measured to break a paragraph of 6,000 characters into its lines, and
    // ten times as long a paragraph: ten times as many, not a hundred times.
    QFETCH(QString, repeated);
    QFETCH(bool, narrow);
    const ReportPrinter printer;
    PageRecorder page(printer.geometry(), printer.font());
    qint64 measured = 0;
    const TextMeasure measure{[&](const QString &part) {
                                  measured += part.size();
                                  return page.textWidth(part);
                              },
                              [&](QChar c) { return page.textWidth(QString(c)); }};
    const double width = narrow ? 1.0 : printer.geometry().scaleWidth * 0.8;
    QList<qint64> perLength;
    for (const qsizetype length : {6000, 60000}) {
        const QString text = repeated.isEmpty() ? prose(length) : repeated.repeated(length / repeated.size());
        measured = 0;
        const QList<qsizetype> lines = lineLengths(text, [&](QStringView rest) { return LineBreak(rest, width, measure); });
        QVERIFY(lines.size() > length / 200);
        perLength << measured;
    }
    const double growth = double(perLength.at(1)) / double(perLength.at(0));
    QVERIFY2(growth <= 11, qPrintable(QStringLiteral("%1 and %2 characters measured: %3 times for ten times the text")
                                          .arg(perLength.at(0))
                                          .arg(perLength.at(1))
                                          .arg(growth)));
}

QTEST_MAIN(tst_LineBreak)
#include "tst_linebreak.moc"
