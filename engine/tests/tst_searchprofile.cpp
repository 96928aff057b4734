// One search criterion: what it offers for a period, what it lists, and how it reads.

#include "SearchProfile.h"
#include "SearchSite.h"

#include <QTest>

class tst_SearchProfile : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SearchSite> site;
    ScriptedPrompt *prompt = nullptr;

    // Places 1 to 3 (North, Office), 4 (South, Office), 5 (North, Desk); equipment 9
    // (North, Office).
    void build()
    {
        site->place(1, QStringLiteral("North 1"), QStringLiteral("North"), QStringLiteral("Office"));
        site->place(2, QStringLiteral("North 2"), QStringLiteral("North"), QStringLiteral("Office"));
        site->place(3, QStringLiteral("North 3"), QStringLiteral("North"), QStringLiteral("Office"));
        site->place(4, QStringLiteral("South 4"), QStringLiteral("South"), QStringLiteral("Office"));
        site->place(5, QStringLiteral("Desk 5"), QStringLiteral("North"), QStringLiteral("Desk"));
        site->place(9, QStringLiteral("Beamer 9"), QStringLiteral("North"), QStringLiteral("Office"), false);
    }
    SearchProfile criterion(int asset, const QString &eventType = QString(), const QString &area = QString())
    {
        SearchProfile p(*site->db);
        p.setReferenceLists(&site->lists());
        p.setAsset(asset);
        p.setEventType(eventType);
        p.setArea(area);
        p.setSearchStart(At(2026, 3, 3, 9, 0));
        p.setSearchEnd(At(2026, 3, 3, 11, 0));
        return p;
    }

private slots:
    void init() { QVERIFY(StartSearchSite(site, prompt)); }
    void cleanup()
    {
        const QString problems = FinishSearchSite(site, prompt);
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    // Every search passes the period shrunk by one minute at each end: a reservation that
    // only touches the period leaves the asset free, one minute of overlap takes it.
    void everySearchShrinksThePeriod_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<bool>("free");
        const QStringList searches{QStringLiteral("asset"), QStringLiteral("area"), QStringLiteral("equipment"),
                                   QStringLiteral("list")};
        for (const QString &s : searches) {
            const QByteArray tag = s.toLatin1();
            QTest::newRow(tag + " ends at start") << s << At(2026, 3, 3, 7, 0) << At(2026, 3, 3, 9, 0) << true;
            QTest::newRow(tag + " starts at end") << s << At(2026, 3, 3, 11, 0) << At(2026, 3, 3, 12, 0) << true;
            QTest::newRow(tag + " one minute into start") << s << At(2026, 3, 3, 7, 0) << At(2026, 3, 3, 9, 1) << false;
            QTest::newRow(tag + " one minute before end") << s << At(2026, 3, 3, 10, 59) << At(2026, 3, 3, 12, 0) << false;
            QTest::newRow(tag + " inside") << s << At(2026, 3, 3, 9, 30) << At(2026, 3, 3, 10, 0) << false;
        }
    }
    void everySearchShrinksThePeriod()
    {
        QFETCH(QString, search);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(bool, free);
        build();
        // Only place 1 and equipment 9 are in the running; the others are taken all day.
        for (int busy : {2, 3})
            site->reservation(busy, At(2026, 3, 3, 0, 0), At(2026, 3, 4, 0, 0));
        const int asset = search == QLatin1String("equipment") ? 9 : 1;
        site->reservation(asset, start, end);

        if (search == QLatin1String("asset")) {
            SearchProfile p = criterion(1);
            QCOMPARE(Found(p.exSearchResult(-1)), free ? 1 : 0);
        } else if (search == QLatin1String("area")) {
            SearchProfile p = criterion(0, QStringLiteral("Office"), QStringLiteral("North"));
            QCOMPARE(Found(p.exSearchResult(-1)), free ? 1 : 0);
        } else if (search == QLatin1String("equipment")) {
            SearchProfile p = criterion(0, QStringLiteral("Office"), QStringLiteral("North"));
            QCOMPARE(Found(p.EquipSearchResult(-1)), free ? 9 : 0);
        } else {
            SearchProfile p = criterion(0, QStringLiteral("Office"), QStringLiteral("North"));
            QCOMPARE(Found(p.FillAvailableList(-1)), free ? QStringList{QStringLiteral("North 1")} : QStringList());
        }
    }

    // The reservation being changed does not keep its own location from being offered, in
    // a search for that location and in a search of its area and space type.
    void changedReservationDoesNotBlockItsLocation_data()
    {
        QTest::addColumn<int>("asset");
        QTest::addColumn<int>("otherLeftOut"); // offered when the reservation on place 3 is the one changed
        QTest::newRow("asset criterion") << 2 << 0;
        QTest::newRow("area criterion") << 0 << 3;
    }
    void changedReservationDoesNotBlockItsLocation()
    {
        QFETCH(int, asset);
        QFETCH(int, otherLeftOut);
        build();
        site->reservation(1, At(2026, 3, 3, 0, 0), At(2026, 3, 4, 0, 0));
        const int own = site->reservation(2, At(2026, 3, 3, 8, 0), At(2026, 3, 3, 10, 0));
        const int other = site->reservation(3, At(2026, 3, 3, 8, 0), At(2026, 3, 3, 10, 0));
        SearchProfile p = asset ? criterion(asset) : criterion(0, QStringLiteral("Office"), QStringLiteral("North"));

        QCOMPARE(Found(p.exSearchResult()), 0);
        QCOMPARE(Found(p.exSearchResult(other)), otherLeftOut);
        QCOMPARE(Found(p.exSearchResult(own)), 2);
        QCOMPARE(Found(p.FillAvailableList(own)), QStringList{QStringLiteral("North 2")});
        QVERIFY(Found(p.FillAvailableList()).isEmpty());
    }

    // A changed reservation on a location outside the criterion adds nothing to the list.
    void changedReservationElsewhereAddsNothing()
    {
        build();
        const int own = site->reservation(4, At(2026, 3, 3, 8, 0), At(2026, 3, 3, 10, 0));
        SearchProfile p = criterion(0, QStringLiteral("Office"), QStringLiteral("North"));
        QCOMPARE(Found(p.FillAvailableList(own)),
                 (QStringList{QStringLiteral("North 1"), QStringLiteral("North 2"), QStringLiteral("North 3")}));
    }

    // The first free asset of the availability query is offered; the list shows them all
    // in the same order.
    void firstFreeAssetIsOffered()
    {
        build();
        site->reservation(1, At(2026, 3, 3, 9, 0), At(2026, 3, 3, 10, 0));
        SearchProfile p = criterion(0, QStringLiteral("Office"), QStringLiteral("North"));
        QCOMPARE(Found(p.exSearchResult()), 2);
        QCOMPARE(Found(p.AvailableAssets()), (QList<int>{2, 3}));
        QCOMPARE(Found(p.FillAvailableList()), (QStringList{QStringLiteral("North 2"), QStringLiteral("North 3")}));
    }

    // The list box of a step takes an empty area or space type as "any".
    void availableListByWhatIsSet_data()
    {
        QTest::addColumn<QString>("area");
        QTest::addColumn<QString>("eventType");
        QTest::addColumn<QList<int>>("assets");
        QTest::newRow("neither") << QString() << QString() << QList<int>{1, 2, 3, 4, 5};
        QTest::newRow("area") << QStringLiteral("North") << QString() << QList<int>{1, 2, 3, 5};
        QTest::newRow("space type") << QString() << QStringLiteral("Office") << QList<int>{1, 2, 3, 4};
        QTest::newRow("both") << QStringLiteral("South") << QStringLiteral("Office") << QList<int>{4};
    }
    void availableListByWhatIsSet()
    {
        QFETCH(QString, area);
        QFETCH(QString, eventType);
        QFETCH(QList<int>, assets);
        build();
        SearchProfile p = criterion(0, eventType, area);
        QCOMPARE(Found(p.AvailableAssets(-1)), assets);
    }

    // Without both area and space type an area criterion offers nothing, and asks nothing
    // of the database (the availability queries may be missing).
    void incompleteAreaCriterionOffersNothing()
    {
        build();
        site->run(QStringLiteral("DELETE FROM SavedQueries WHERE Name IN ('Available', 'EquipAvailable')"));
        for (const auto &[eventType, area] : {std::pair{QStringLiteral("Office"), QString()},
                                              std::pair{QString(), QStringLiteral("North")}}) {
            SearchProfile p = criterion(0, eventType, area);
            QCOMPARE(Found(p.exSearchResult(-1)), 0);
            QCOMPARE(Found(p.EquipSearchResult(-1)), 0);
        }
    }

    // An asset number the asset list did not know (-1) is never offered.
    void unknownAssetIsNeverOffered()
    {
        build();
        SearchProfile p = criterion(-1);
        QCOMPARE(Found(p.exSearchResult()), 0);
        QCOMPARE(Found(p.EquipSearchResult()), 0);
        QVERIFY(Found(p.FillAvailableList()).isEmpty());
        QCOMPARE(p.ListString(), QStringLiteral("Any  in "));
    }

    // A failing search says so instead of offering nothing.
    void failuresAreReported()
    {
        build();
        site->run(QStringLiteral("DELETE FROM SavedQueries WHERE Name = 'CheckConflict'"));
        SearchProfile p = criterion(1);
        const Result<int> offered = p.exSearchResult(-1);
        QVERIFY(offered.isFailed());
        QVERIFY(!offered.reason().isEmpty());

        SearchProfile unset(*site->db);
        unset.setAsset(2);
        QVERIFY(unset.exSearchResult(-1).isFailed());
    }

    void listString_data()
    {
        QTest::addColumn<int>("asset");
        QTest::addColumn<QString>("eventType");
        QTest::addColumn<QString>("area");
        QTest::addColumn<QString>("text");
        QTest::newRow("new") << 0 << QString() << QString() << QStringLiteral("Any  in ");
        QTest::newRow("area") << 0 << QStringLiteral("Office") << QStringLiteral("North")
                              << QStringLiteral("Any Office in North");
        QTest::newRow("asset") << 4 << QStringLiteral("Office") << QString() << QStringLiteral("South 4");
        QTest::newRow("no such asset") << 40 << QString() << QString() << QStringLiteral("Not Found: 40");
    }
    void listString()
    {
        QFETCH(int, asset);
        QFETCH(QString, eventType);
        QFETCH(QString, area);
        QFETCH(QString, text);
        build();
        QCOMPARE(criterion(asset, eventType, area).ListString(), text);
    }

    // Start and finish are held for callers; a value that is not a date changes nothing.
    void startTakesOnlyDates()
    {
        SearchProfile p(*site->db);
        p.setStart(At(2026, 3, 3, 9, 30));
        p.setStart(QStringLiteral("soon"));
        p.setFinish(QVariant());
        QCOMPARE(p.Start(), At(2026, 3, 3, 9, 30));
        QVERIFY(!p.Finish().isValid());
    }
};

QTEST_GUILESS_MAIN(tst_SearchProfile)
#include "tst_searchprofile.moc"
