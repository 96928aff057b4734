// Where markers, captions, free-room buttons and hints go on the floor plan, in twips.

#include "FloorGeometry.h"
#include "LocatorItem.h"

#include <QTest>

using namespace FloorGeometry;

// Checks FloorGeometry against exact numbers, so that a change of rounding, margin or fallback
// shows at once, and ends with the names and data lists of LocatorItem. Functions ending in _data
// supply rows to the test of the same name, which Qt Test runs once per row; the others compare
// directly. The tests share no state, so their order does not matter.
class tst_FloorGeometry : public QObject
{
    Q_OBJECT

private slots:
    void marker_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<QPoint>("topLeft");
        // The marker's corner lies 150 twips left of and above its point: x is 3000 - 150 = 2850,
        // y is 360 + 2250 - 150 = 2460.
        QTest::newRow("middle") << 500 << 500 << QPoint(2850, 2460);
        QTest::newRow("right edge") << 1000 << 500 << QPoint(5850, 2460);
        // 333 of 6000 = 1998, of 4500 = 1498.5 -> 1498 (half to even).
        QTest::newRow("half to even") << 333 << 333 << QPoint(1848, 1708);
        // x is 6 - 150 = -144, so a marker may begin left of the picture; y is 360 + 4 - 150 =
        // 214.
        QTest::newRow("first thousandth: 4.5 to even") << 1 << 1 << QPoint(-144, 214);
    }
    void marker()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(QPoint, topLeft);
        QCOMPARE(markerTopLeft(x, y, {.left = 0, .top = 360, .width = 6000, .height = 4500}), topLeft);
    }

    void captionStaysInTheWindow()
    {
        // 5850 + 1000 passes 6000, so the caption moves left until it ends at the edge: 6000 -
        // 1000 = 5000.
        QCOMPARE(captionLeft(5850, 1000, 6000), 5000);
        QCOMPARE(captionLeft(2850, 1000, 6000), 2850);
        QCOMPARE(captionLeft(5000, 1000, 6000), 5000); // ends exactly at the edge
        QCOMPARE(captionTop(2460, 255, 4500), 2760);
        QCOMPARE(captionTop(3945, 255, 4500), 4245); // ends exactly at the bottom
        // Under the marker it would start at 3946 + 300 = 4246 and end at 4501, one twip too low,
        // so it goes to 3946 - 255 = 3691.
        QCOMPARE(captionTop(3946, 255, 4500), 3691); // over the marker
        QCOMPARE(captionTop(200, 255, 400), 500);    // no room over it either: under it
    }

    void herePoint_data()
    {
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("kioskLevel");
        QTest::addColumn<bool>("has");
        QTest::addColumn<QPoint>("point");
        QTest::newRow("own level") << 3 << 3 << true << QPoint(100, 200);
        QTest::newRow("other level: default point") << 1 << 3 << true << QPoint(700, 800);
        QTest::newRow("kiosk without level") << 1 << 0 << false << QPoint();
    }
    void herePoint()
    {
        QFETCH(int, shown);
        QFETCH(int, kioskLevel);
        QFETCH(bool, has);
        QFETCH(QPoint, point);
        const auto here = FloorGeometry::herePoint(shown, {.level = kioskLevel, .x = 100, .y = 200, .defX = 700, .defY = 800});
        // A mismatch here ends the test, so the point is read only from an optional that holds
        // one.
        QCOMPARE(here.has_value(), has);
        if (has)
            QCOMPARE(*here, point);
    }

    void pressInThousandths_data()
    {
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("size");
        QTest::addColumn<int>("thousandths");
        QTest::newRow("2999.5 of 6000") << 2999.5 << 6000.0 << 500;
        QTest::newRow("1.5 to even") << 3.0 << 2000.0 << 2;
        QTest::newRow("2.5 to even") << 5.0 << 2000.0 << 2;
        QTest::newRow("501.5 to even, up") << 3009.0 << 6000.0 << 502;
        // 3003 of 6000 is 500.5 thousandths; rounding halves up would give 501, rounding to even
        // gives 500.
        QTest::newRow("500.5 to even, down") << 3003.0 << 6000.0 << 500;
        QTest::newRow("999.5 to even") << 5997.0 << 6000.0 << 1000;
        QTest::newRow("just under a half") << 3008.99 << 6000.0 << 501;
        QTest::newRow("just over a half") << 3009.01 << 6000.0 << 502;
        QTest::newRow("half twips") << 1500.5 << 3001.0 << 500;
        // A picture of size 0 answers 0 instead of dividing by it.
        QTest::newRow("no picture") << 10.0 << 0.0 << 0;
    }
    void pressInThousandths()
    {
        QFETCH(double, offset);
        QFETCH(double, size);
        QFETCH(int, thousandths);
        QCOMPARE(pick(offset, size), thousandths);
    }

    void printedAndButtons()
    {
        QCOMPARE(printedMarker(1, 500, QSize(15000, 10000)), QPoint(-135, 4850));
        // A room at 500, 500 on a picture 9000 by 6000 whose top is 600.
        QCOMPARE(roomButton(500, 500, {.left = 0, .top = 600, .width = 9000, .height = 6000}), QPointF(4350, 3450));
        QCOMPARE(roomButton(0, 500, {.left = 0, .top = 600, .width = 9000, .height = 6000}).x(), -150.0);
    }

    void windowAndHint()
    {
        // A width of 6000 is raised to 7350 while 8000 stays; the height is three quarters of the
        // width, 7350 * 0.75 = 5512.5.
        QCOMPARE(normalWindowSize(6000), QSizeF(7350, 5512.5));
        QCOMPARE(normalWindowSize(8000), QSizeF(8000, 6000));
        // The hint is pulled in from the right edge: 10000 - 1000 - 255 = 8745.
        QCOMPARE(hintPlace(9000, 100, 1000, QSize(10000, 8000)), QPoint(8745, 100));
        QCOMPARE(hintPlace(100, 7900, 1000, QSize(10000, 8000)), QPoint(100, 7680));
    }

    void tabsAndCaptionPanel()
    {
        QCOMPARE(tabSizes(true), (TabSizes{.stripHeight = 840, .tabWidth = 700, .tabHeight = 700, .fontPoints = 24}));
        QCOMPARE(tabSizes(false), (TabSizes{.stripHeight = 300, .tabWidth = 315, .tabHeight = 259, .fontPoints = 8}));
        QCOMPARE(labelLeft(0), 6480);
        QCOMPARE(labelLeft(2), 6480 - 1200); // Print and Reserve on
        QCOMPARE(labelLeft(3), 4680);
    }

    // Names and data lists of an entry.
    void itemNamesAndLists()
    {
        LocatorItem item;
        item.Name = QStringLiteral("Smith, Jr., John");
        QCOMPARE(item.LastName(), QStringLiteral("Smith"));
        QCOMPARE(item.FirstName(), QStringLiteral("Jr., John"));
        item.Name = QStringLiteral("Smith, ") + QString(30, QLatin1Char('a'));
        QCOMPARE(item.FirstName().size(), 24);
        item.Name = QStringLiteral("Smith, ");
        QCOMPARE(item.FirstName(), QString());

        item.AddPhone(QStringLiteral("Phone"), QStringLiteral("1"));
        item.AddPhone(QStringLiteral("PHONE"), QStringLiteral("2"));
        item.AddPhone(QStringLiteral("2"), QStringLiteral("3"));
        // PHONE matches Phone without regard to case, so it is not added and the first value
        // stays; at() counts from 1.
        QCOMPARE(item.phones().count(), 2);
        QCOMPARE(item.phones().at(1)->Value.toString(), QStringLiteral("1"));
        // A name that is itself a number is keyed in angle brackets, while its Name stays bare.
        QVERIFY(item.phones().contains(QStringLiteral("<2>")));
        QCOMPARE(item.phones().at(2)->Name, QStringLiteral("2"));
        // An empty name means no storage, whatever the coordinates.
        item.setStorage(QString(), 1, 2, 3);
        QVERIFY(!item.HasStorage());
        item.ClearData();
        QVERIFY(!item.HasPhoneData());
        // The conference image does not extend to every value from 256 up: 257 already gives
        // another.
        QCOMPARE(LocatorItem::imageForRoom(256), qint16(LocatorItem::Conference));
        QCOMPARE(LocatorItem::imageForRoom(257), qint16(LocatorItem::PersonIn));
    }
};

QTEST_GUILESS_MAIN(tst_FloorGeometry)
#include "tst_floorgeometry.moc"
