#include "KeyedList.h"

#include <QHash>
#include <QRandomGenerator>
#include <QTest>

namespace {

// A text of one to six characters from a small alphabet that mixes letter cases, letters
// outside Latin (final and medial sigma fold alike), letters outside ASCII that fold into
// ASCII (the Kelvin sign, the long s) and a pair of surrogates: long enough that a run of
// ASCII is read a word at a time in one key and a letter at a time in its twin.
QString randomKey(QRandomGenerator &rng)
{
    static const QStringList parts{QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("\u00e4"),
                                   QStringLiteral("\u00c4"), QStringLiteral("\u03c3"), QStringLiteral("\u03c2"),
                                   QStringLiteral("\u03a3"), QStringLiteral("\U00010400"), QStringLiteral("\U00010428"),
                                   QStringLiteral("1"), QStringLiteral(" "), QStringLiteral("k"),
                                   QStringLiteral("K"), QStringLiteral("\u212a"), QStringLiteral("s"),
                                   QStringLiteral("\u017f")};
    QString key;
    const int length = 1 + int(rng.bounded(6));
    for (int i = 0; i < length; ++i)
        key += parts.at(int(rng.bounded(int(parts.size()))));
    return key;
}

} // namespace

class tst_KeyedList : public QObject
{
    Q_OBJECT

private slots:
    // Short lists are searched key by key, longer ones through an index: at every length a
    // key is found whatever its letter case, and a key taken is refused.
    void findsWithoutCaseAtEveryLength_data()
    {
        QTest::addColumn<int>("length");
        for (int length : {1, 8, 9, 10, 40, 2000})
            QTest::addRow("%d", length) << length;
    }
    void findsWithoutCaseAtEveryLength()
    {
        QFETCH(int, length);
        KeyedList<int> list;
        for (int i = 0; i < length; ++i)
            QVERIFY(list.add(QStringLiteral("Stra\u00dfe %1 \u00c4").arg(i), i));
        QCOMPARE(list.count(), length);
        for (int i = 0; i < length; ++i) {
            const QString other = QStringLiteral("STRA\u00dfE %1 \u00e4").arg(i);
            QCOMPARE(list.position(other), i + 1);
            QVERIFY(list.find(other));
            QCOMPARE(*list.find(other), i);
            QVERIFY(!list.add(other, -1));
        }
        QCOMPARE(list.count(), length);
        QVERIFY(!list.contains(QStringLiteral("strasse 0 \u00e4"))); // simple folding: \u00df stays
        QVERIFY(!list.contains(QString()));
    }

    // Keys alike but for case hash alike however their runs of ASCII fall, also where a letter
    // outside ASCII folds into ASCII; an indexed list finds one by the other.
    void findsKeysThatFoldAlike_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("asked");
        QTest::addRow("ascii") << QStringLiteral("Kowalski, Stefan") << QStringLiteral("KOWALSKI, stefan");
        QTest::addRow("kelvin sign") << QStringLiteral("kelvin street") << QStringLiteral("\u212aELVIN STREET");
        QTest::addRow("kelvin signs") << QStringLiteral("KKKKkkkk") << QStringLiteral("k\u212a\u212a\u212akkkk");
        QTest::addRow("long s") << QStringLiteral("MASSES") << QStringLiteral("ma\u017f\u017fes");
        QTest::addRow("umlaut") << QStringLiteral("\u00c4rger, Bj\u00d6rn") << QStringLiteral("\u00e4RGER, bj\u00f6RN");
        QTest::addRow("surrogates") << QStringLiteral("x\U00010400abcd") << QStringLiteral("X\U00010428ABCD");
        QTest::addRow("sigma") << QStringLiteral("\u03a3\u03a3\u03a3\u03a3") << QStringLiteral("\u03c3\u03c2\u03c3\u03c2");
    }
    void findsKeysThatFoldAlike()
    {
        QFETCH(QString, stored);
        QFETCH(QString, asked);
        QVERIFY(FoldedKeyIndex::sameKey(stored, asked));
        QCOMPARE(FoldedKeyIndex::foldedHash(asked), FoldedKeyIndex::foldedHash(stored));
        KeyedList<int> list;
        for (int i = 0; i < 20; ++i)
            QVERIFY(list.add(QString::number(i), i));
        QVERIFY(list.add(stored, 20));
        QCOMPARE(list.position(asked), 21);
        QVERIFY(!list.add(asked, 21));
    }

    // An element moved in may hold its own key: the key is taken before the element moves,
    // short list or indexed; a refused element is left as it was.
    void movedElementKeepsItsKey()
    {
        KeyedList<QString> list;
        for (int i = 0; i < 20; ++i) {
            QString name = QStringLiteral("Name %1").arg(i);
            QVERIFY(list.add(name, std::move(name)));
            QCOMPARE(list.keyAt(i + 1), QStringLiteral("Name %1").arg(i));
            QCOMPARE(*list.at(i + 1), QStringLiteral("Name %1").arg(i));
            QCOMPARE(list.position(QStringLiteral("NAME %1").arg(i)), i + 1);
        }
        QString taken = QStringLiteral("name 3");
        QVERIFY(!list.add(taken, std::move(taken)));
        QCOMPARE(taken, QStringLiteral("name 3"));
        QCOMPARE(list.count(), 20);
    }

    // A copy, short or indexed, finds every key on its own: what is added to or taken from
    // one is not in the other; a moved list keeps its keys and a cleared one fills again.
    void copiesAndMovesKeepTheirKeys_data()
    {
        QTest::addColumn<int>("length");
        QTest::newRow("short") << 3;
        QTest::newRow("indexed") << 40;
    }
    void copiesAndMovesKeepTheirKeys()
    {
        QFETCH(int, length);
        const auto key = [](int i) { return QStringLiteral("Key %1").arg(i); };
        const auto findsAll = [&](const KeyedList<int> &list, int from, int to) {
            for (int i = from; i < to; ++i) {
                if (list.position(key(i).toUpper()) != i - from + 1)
                    return false;
            }
            return list.count() == to - from;
        };
        KeyedList<int> original;
        for (int i = 0; i < length; ++i)
            QVERIFY(original.add(key(i), i));
        KeyedList<int> copy(original);
        QVERIFY(copy.remove(key(0)));
        QVERIFY(copy.add(key(length), length));
        QVERIFY(findsAll(original, 0, length));
        QVERIFY(!original.contains(key(length)));
        QVERIFY(findsAll(copy, 1, length + 1));
        QVERIFY(!copy.contains(key(0)));

        KeyedList<int> assigned;
        QVERIFY(assigned.add(QStringLiteral("other"), -1));
        assigned = copy;
        QVERIFY(!assigned.contains(QStringLiteral("other")));
        QVERIFY(findsAll(assigned, 1, length + 1));

        KeyedList<int> moved(std::move(assigned));
        QVERIFY(findsAll(moved, 1, length + 1));
        moved.clear();
        QVERIFY(!moved.contains(key(1)));
        for (int i = 0; i < length; ++i)
            QVERIFY(moved.add(key(i), i));
        QVERIFY(findsAll(moved, 0, length));
        QVERIFY(!moved.add(key(0).toLower(), -1));
    }

    // Any sequence of adds, removes, replacements and renames agrees with a plain model
    // that folds every key; lists cross the short length both ways.
    void agreesWithFoldedKeys()
    {
        QRandomGenerator rng(7);
        for (int round = 0; round < 40; ++round) {
            KeyedList<int> list;
            QList<QString> keys; // the model: keys in order, each element its position's value
            QList<int> values;
            const auto modelPosition = [&](const QString &key) {
                for (int i = 0; i < keys.size(); ++i) {
                    if (!key.isEmpty() && !keys[i].isEmpty() && keys[i].toCaseFolded() == key.toCaseFolded())
                        return i + 1;
                }
                return 0;
            };
            for (int step = 0; step < 60; ++step) {
                const QString key = rng.bounded(10) == 0 ? QString() : randomKey(rng);
                const int op = int(rng.bounded(10));
                if (op < 6) {
                    const bool expected = key.isEmpty() || modelPosition(key) == 0;
                    QCOMPARE(list.add(key, step), expected);
                    if (expected) {
                        keys.append(key);
                        values.append(step);
                    }
                } else if (op < 8) {
                    const int at = modelPosition(key);
                    QCOMPARE(list.remove(key), at != 0);
                    if (at) {
                        keys.removeAt(at - 1);
                        values.removeAt(at - 1);
                    }
                } else if (op == 8 && !keys.isEmpty()) {
                    // A rename of a keyed element, kept in place or moved to the end.
                    const int from = 1 + int(rng.bounded(int(keys.size())));
                    const QString oldKey = keys[from - 1];
                    const bool keep = rng.bounded(2) == 0;
                    const int owner = modelPosition(key);
                    const bool expected = !oldKey.isEmpty() && (!owner || owner == from);
                    QCOMPARE(list.rekey(oldKey, key, keep), expected);
                    if (expected && keep) {
                        keys[from - 1] = key;
                    } else if (expected) {
                        const int value = values.takeAt(from - 1);
                        keys.removeAt(from - 1);
                        keys.append(key);
                        values.append(value);
                    }
                } else if (!keys.isEmpty()) {
                    const int position = 1 + int(rng.bounded(int(keys.size())));
                    const int owner = modelPosition(key);
                    const bool expected = !owner || owner == position;
                    QCOMPARE(list.replaceAt(position, key, -step), expected);
                    if (expected) {
                        keys[position - 1] = key;
                        values[position - 1] = -step;
                    }
                }
                QCOMPARE(list.count(), int(keys.size()));
                QCOMPARE(list.items(), values);
                QCOMPARE(int(std::distance(list.begin(), list.end())), int(values.size()));
                for (int i = 0; i < keys.size(); ++i) {
                    QCOMPARE(list.keyAt(i + 1), keys[i]);
                    QCOMPARE(*list.at(i + 1), values[i]);
                    if (!keys[i].isEmpty()) {
                        QCOMPARE(list.position(keys[i].toUpper()), modelPosition(keys[i].toUpper()));
                        QCOMPARE(list.position(keys[i]), i + 1);
                    }
                }
                const QString probe = randomKey(rng);
                QCOMPARE(list.position(probe), modelPosition(probe));
            }
        }
    }

    // A list filled again ends as a list made anew from the same puts, whatever was kept,
    // dropped, added, renamed (in letter case too) or repeated, across the short length both
    // ways; meanwhile every key it holds is found where it is. Where the fill follows the old
    // order, the key ahead is the old one.
    void refillAgreesWithAFreshList()
    {
        QRandomGenerator rng(11);
        for (int round = 0; round < 80; ++round) {
            // Edits now frequent, now rare: a fill leaves the old order early or late.
            const int rarity = round % 2 ? 12 : 80;
            KeyedList<int> list;
            for (int i = int(rng.bounded(40)); i > 0; --i)
                list.add(randomKey(rng), -i);
            for (int pass = 0; pass < 3; ++pass) {
                QList<QString> puts;
                for (int i = 1; i <= list.count(); ++i) {
                    const int edit = int(rng.bounded(rarity));
                    if (edit == 0)
                        continue; // dropped
                    if (edit == 1)
                        puts << randomKey(rng); // added before it
                    if (edit == 2)
                        puts << list.keyAt(i).toUpper(); // renamed in letter case
                    else
                        puts << list.keyAt(i);
                    if (edit == 3)
                        puts << list.keyAt(i); // repeated
                }
                for (int i = int(rng.bounded(4)); i > 0; --i)
                    puts << (rng.bounded(5) == 0 ? QString() : randomKey(rng));

                KeyedList<int> fresh;
                const KeyedList<int> old = list;
                {
                    KeyedList<int>::Refill refill(list);
                    bool inOrder = true;
                    for (int i = 0; i < puts.size(); ++i) {
                        if (const QString *ahead = refill.keyAhead()) {
                            QVERIFY(inOrder);
                            QCOMPARE(*ahead, old.keyAt(fresh.count() + 1));
                        } else {
                            inOrder = false;
                        }
                        QCOMPARE(refill.put(puts[i], i), fresh.add(puts[i], i));
                        for (int at = 1; at <= list.count(); ++at) {
                            if (!list.keyAt(at).isEmpty())
                                QCOMPARE(list.position(list.keyAt(at).toLower()), at);
                        }
                    }
                }
                QCOMPARE(list.count(), fresh.count());
                QCOMPARE(list.items(), fresh.items());
                for (int at = 1; at <= fresh.count(); ++at) {
                    QCOMPARE(list.keyAt(at), fresh.keyAt(at));
                    if (!fresh.keyAt(at).isEmpty())
                        QCOMPARE(list.position(fresh.keyAt(at).toUpper()), at);
                }
                const QString probe = randomKey(rng);
                QCOMPARE(list.position(probe), fresh.position(probe));
            }
        }
    }
};

QTEST_APPLESS_MAIN(tst_KeyedList)
#include "tst_keyedlist.moc"
