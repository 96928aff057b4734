#include "WidestText.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QTest>

// The widest of many names, as a list sizes its column: the same pixels as measuring every
// name whole.
class tst_WidestText : public QObject
{
    Q_OBJECT

private:
    static int measuredWidest(const QFont &font, const QStringList &texts)
    {
        const QFontMetrics metrics(font);
        int widest = 0;
        for (const QString &text : texts)
            widest = qMax(widest, metrics.horizontalAdvance(text));
        return widest;
    }

    static int summedWidest(const QFont &font, const QStringList &texts)
    {
        return WidestTextAdvance(font, texts.size(), [&texts](qsizetype i) { return QStringView(texts[i]); });
    }

    static QList<QFont> fonts()
    {
        QFont plain = QGuiApplication::font();
        QFont bold = plain;
        bold.setBold(true);
        QFont italic = plain;
        italic.setItalic(true);
        QFont large = plain;
        large.setPointSizeF(plain.pointSizeF() * 2.5);
        return {plain, bold, italic, large, QFontDatabase::systemFont(QFontDatabase::FixedFont)};
    }

private slots:
    void sameAsMeasuringEveryName_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("none") << QStringList{};
        QTest::newRow("one") << QStringList{QStringLiteral("Curie, Marie")};
        QTest::newRow("widest is not the longest")
            << QStringList{QStringLiteral("iiiiiiiiiiiiiiiiiiii, lll"), QStringLiteral("WWWWWW, MM"), QStringLiteral("Ill, Ii")};
        QTest::newRow("kerned pairs") << QStringList{QStringLiteral("AVAVAVAV, To"), QStringLiteral("AAAAAAAA, Tt"),
                                                     QStringLiteral("Tyler, Toby"), QStringLiteral("LTLTLTLT, Yo")};
        QTest::newRow("ligatures") << QStringList{QStringLiteral("Griffin, Effie"), QStringLiteral("Griffon, Eggie"),
                                                  QStringLiteral("Affleck, Fflur")};
        QTest::newRow("accents") << QStringList{QStringLiteral("Ångström, Åsa"), QStringLiteral("Łukasz, Żaneta"),
                                                QStringLiteral("Ørsted, Ædel")};
        QTest::newRow("combining marks and other scripts")
            << QStringList{QString::fromUtf8("Zoe\xCC\x88, Ann"), QString::fromUtf8("\xE6\x9D\x8E, \xE5\xB0\x8F\xE9\xBE\x99"),
                           QString::fromUtf8("\xD8\xB9\xD9\x84\xD9\x8A, \xD8\xA3\xD8\xAD\xD9\x85\xD8\xAF"),
                           QString::fromUtf8("\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD\xD0\xBE\xD0\xB2, \xD0\x98"),
                           QString::fromUtf8("\xF0\x9D\x92\x9C"
                                             "bel, X"),
                           QStringLiteral("Tab\tName")};
        // More names of one summed width than are measured whole, and a wider one after them
        // that only its measuring shows.
        QStringList many;
        for (int i = 0; i < 40; ++i)
            many.append(QStringLiteral("Last%1, First%2").arg(i, 5, 10, QLatin1Char('0')).arg(i % 10));
        many.append(QString::fromUtf8("Last00001, First\xE6\x9D\x8E\xE6\x9D\x8E"));
        QTest::newRow("many alike") << many;
        // A column repeats its words more often than texts are measured whole; the different
        // ones after them still count, and so do texts that are not summed at either end.
        QStringList repeated;
        for (int i = 0; i < 20; ++i)
            repeated << QStringLiteral("Griffin, Effie") << QStringLiteral("Confirmed");
        repeated << QStringLiteral("Griffon, Eggie") << QStringLiteral("\tGriffin, Effie") << QStringLiteral("Griffin, Effie\t");
        QTest::newRow("repeated words") << repeated;
        // A list's rows share one text of a word or a room, often several rows in a row.
        const QString room = QStringLiteral("Board Room"), wider = QStringLiteral("Board Room West");
        QTest::newRow("shared texts in a row") << QStringList{room, room, room, wider, wider, room, QStringLiteral("Desk")};
    }

    void sameAsMeasuringEveryName()
    {
        QFETCH(QStringList, texts);
        for (const QFont &font : fonts())
            QCOMPARE(summedWidest(font, texts), measuredWidest(font, texts));
    }

    // The index given is of a text that measures as wide as the widest: a column sized by its
    // cell shows every text whole.
    void indexOfAWidestName_data() { sameAsMeasuringEveryName_data(); }

    void indexOfAWidestName()
    {
        QFETCH(QStringList, texts);
        for (const QFont &font : fonts()) {
            const qsizetype index = WidestTextIndex(font, QList<QStringView>(texts.cbegin(), texts.cend()));
            if (texts.isEmpty()) {
                QCOMPARE(index, qsizetype(-1));
                continue;
            }
            QVERIFY(index >= 0 && index < texts.size());
            QCOMPARE(QFontMetrics(font).horizontalAdvance(texts.at(index)), measuredWidest(font, texts));
            // The first row of that text.
            QCOMPARE(index, texts.indexOf(texts.at(index)));
        }
    }
};

QTEST_MAIN(tst_WidestText)
#include "tst_widesttext.moc"
