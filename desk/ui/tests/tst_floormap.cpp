// The floor map of dkmain: its numbers in twips (marker offsets, the pop-up kept inside the
// window, presses to thousandths rounded half to even, the normal window's shape), and the
// window itself offscreen: markers for the listed locations with a level, the pop-up, a
// marker choosing its location, a press picking a position, and Print.

#include "FloorGeometry.h"
#include "ReferenceLists.h"
#include "ScreenImage.h"
#include "ScriptedPrompt.h"
#include "SiteBuilder.h"
#include "TestDataDir.h"
#include "Database.h"
#include "frmLocat.h"
#include "Twips.h"
#include "WindowCheck.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPrinterInfo>
#include <QTest>
#include <QToolBar>

using Desk::frmLocat;

class tst_FloorMap : public QObject
{
    Q_OBJECT

    TestDataDir m_dir;
    std::unique_ptr<Database> m_db;
    ReferenceLists m_lists;
    ScriptedPrompt m_prompt;
    QString m_picture;

private slots:
    void initTestCase()
    {
        Prompt::setInstance(&m_prompt);
        m_db = m_dir.openMain();
        const struct
        {
            int id;
            const char *name;
            int level, x, y;
        } rooms[] = {{1, "Harbor", 2, 500, 500}, {2, "Summit", 0, 300, 300}, {3, "Lakeview", 3, 0, 0}, {4, "Annex", 0, 0, 0}, {5, "Corner", 2, 1000, 1000}};
        for (const auto &room : rooms)
            addAsset(*m_db, {.id = room.id, .name = QString::fromLatin1(room.name), .more = {{"LocationLvl", room.level}, {"LocationX", room.x}, {"LocationY", room.y}}});
        m_lists.setDatabase(m_db.get());
        m_lists.LoadAllLists();
        QImage floor(640, 480, QImage::Format_RGB32);
        floor.fill(Qt::white);
        m_picture = m_dir.root() + QStringLiteral("/Level2.png");
        QVERIFY(floor.save(m_picture));
    }
    void cleanupTestCase()
    {
        QVERIFY2(m_prompt.problems().isEmpty(), qPrintable(m_prompt.problems().join(QLatin1Char('\n'))));
        m_lists.setDatabase(nullptr);
        m_db.reset();
        Prompt::setInstance(nullptr);
    }

    void markerOffsets_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<double>("pictureTop");
        QTest::addColumn<QPointF>("topLeft");
        // A picture 9000 x 6000 twips.
        QTest::newRow("middle, 150 up and left") << 500 << 500 << 300.0 << QPointF(4350, 3150);
        QTest::newRow("left and top edge of a picture at 0") << 0 << 0 << 0.0 << QPointF(0, 0);
        QTest::newRow("top edge under the tab strip") << 0 << 0 << 300.0 << QPointF(0, 150);
        QTest::newRow("150 twips in lands on 0") << 0 << 25 << 0.0 << QPointF(0, 0);
        QTest::newRow("just past 150 keeps its fraction") << 17 << 26 << 0.0 << QPointF(3, 6);
        QTest::newRow("bottom-right corner") << 1000 << 1000 << 300.0 << QPointF(8850, 6150);
    }
    void markerOffsets()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(double, pictureTop);
        QFETCH(QPointF, topLeft);
        const QPointF at = FloorGeometry::searchMarker(x, y, {0, pictureTop, 9000, 6000});
        QCOMPARE(at.x(), topLeft.x());
        QCOMPARE(at.y(), topLeft.y());
    }

    void popUpPlace_data()
    {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::addColumn<QPoint>("placed");
        // Window 9000 x 6000, label 1500 wide.
        QTest::newRow("past the right edge") << 8000 << 1000 << QPoint(7245, 1000);
        QTest::newRow("7700 + 1500 is not above 9255") << 7700 << 1000 << QPoint(7700, 1000);
        QTest::newRow("near the bottom moves up 220") << 100 << 5781 << QPoint(100, 5561);
        QTest::newRow("at window height - 220 stays") << 100 << 5780 << QPoint(100, 5780);
    }
    void popUpPlace()
    {
        QFETCH(int, left);
        QFETCH(int, top);
        QFETCH(QPoint, placed);
        QCOMPARE(FloorGeometry::popUpPlace(left, top, 1500, QSize(9000, 6000)), placed);
    }

    void pickedThousandths_data()
    {
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("size");
        QTest::addColumn<int>("thousandths");
        QTest::newRow("left edge is no pick") << 0.0 << 9000.0 << 0;
        QTest::newRow("right edge") << 9000.0 << 9000.0 << 1000;
        QTest::newRow("half rounds to even, down") << 1.0 << 2000.0 << 0;
        QTest::newRow("half rounds to even, up") << 3.0 << 2000.0 << 2;
        QTest::newRow("middle") << 4500.0 << 9000.0 << 500;
    }
    void pickedThousandths()
    {
        QFETCH(double, offset);
        QFETCH(double, size);
        QFETCH(int, thousandths);
        QCOMPARE(FloorGeometry::pick(offset, size), thousandths);
    }

    void normalShape()
    {
        QCOMPARE(FloorGeometry::normalWindowSize(6000), QSizeF(7350, 7350.0 * 480 / 640));
        QCOMPARE(FloorGeometry::normalWindowSize(9600), QSizeF(9600, 7200));
    }

    // Five listed names of which two have no level: three markers, five made.
    void markersForListedLocations()
    {
        frmLocat map(m_lists);
        map.nSearchMode = true;
        map.strPicturePath = m_picture;
        map.locations = {QStringLiteral("Harbor"), QStringLiteral("Summit"), QStringLiteral("Lakeview"),
                         QStringLiteral("Annex"), QStringLiteral("Corner")};
        map.resize(900, 700);
        map.show();
        QVERIFY(QTest::qWaitForWindowExposed(&map));
        QCOMPARE(map.markers().size(), 5);
        QStringList shown;
        for (QLabel *marker : map.markers()) {
            if (marker->isVisible())
                shown << marker->property("tag").toString();
        }
        QCOMPARE(shown, (QStringList{"Harbor", "Lakeview", "Corner"}));

        // Harbor sits in the middle of the picture, 150 twips (10 pixels) up and left.
        const QRectF picture = map.pictureTwips();
        const QPointF harbor = FloorGeometry::searchMarker(500, 500, {0, picture.top(), picture.width(), picture.height()});
        QCOMPARE(map.markers().at(0)->pos(), QPoint(int(harbor.x()) / 15, int(harbor.y()) / 15));
        // Painted: the marker's red shows on the floor.
        const QImage painted = map.grab().toImage();
        const QPoint centre = map.markers().at(0)->geometry().center();
        const QColor colour = painted.pixelColor(centre + QPoint(-5, 0));
        QVERIFY2(colour.red() > 150 && colour.green() < 100, qPrintable(colour.name()));

        // The pop-up: shown beside a marker, not redrawn for the same name, hidden over the floor.
        map.CommandPop(1000, 1300, QStringLiteral("Harbor"));
        QVERIFY(map.popUp()->isVisible());
        QCOMPARE(map.popUp()->text(), QStringLiteral("Harbor"));
        map.popUp()->setText(QStringLiteral("untouched"));
        map.CommandPop(1000, 1300, QStringLiteral("Harbor"));
        QCOMPARE(map.popUp()->text(), QStringLiteral("untouched"));
        map.CommandPop(0, 0, QString());
        QVERIFY(!map.popUp()->isVisible());
        map.CommandPop(1000, 1300, QStringLiteral("Harbor"));
        QVERIFY(map.popUp()->isVisible());

        // A click on a marker chooses its location and closes the map.
        QTest::mouseClick(map.markers().at(4), Qt::LeftButton);
        QCOMPARE(map.chosen, QStringLiteral("Corner"));
        QVERIFY(!map.isVisible());
    }

    // The mouse over a marker shows its location's whole name, with room beside the text:
    // the painted name ends inside the label's frame, short of its last columns.
    void popUpShowsTheWholeName()
    {
        frmLocat map(m_lists);
        map.nSearchMode = true;
        map.strPicturePath = m_picture;
        map.locations = {QStringLiteral("Harbor"), QStringLiteral("Lakeview"), QStringLiteral("Corner")};
        map.resize(900, 700);
        map.show();
        QVERIFY(QTest::qWaitForWindowExposed(&map));
        QLabel *popUp = map.popUp();
        for (QLabel *marker : map.markers()) {
            if (!marker->isVisible())
                continue;
            const QString name = marker->property("tag").toString();
            // Over the bare floor first: the last name's pop-up goes.
            auto *floor = map.findChild<QLabel *>(QStringLiteral("imgMain"));
            QTest::mouseMove(floor, QPoint(5, floor->height() - 5));
            QTRY_VERIFY(!popUp->isVisible());
            QTest::mouseMove(marker, QPoint(3, 3)); // a marker at the floor's edge is half outside
            QTRY_VERIFY2(popUp->isVisible() && popUp->text() == name, qPrintable(name));
            QVERIFY2(map.rect().contains(popUp->geometry()), qPrintable(name));
            const QImage image = popUp->grab().toImage();
            const int frame = popUp->frameWidth();
            // The rightmost column inside the frame that holds a dark (text) pixel.
            int inkRight = -1;
            for (int x = frame; x < image.width() - frame; ++x) {
                for (int y = frame; y < image.height() - frame; ++y) {
                    if (image.pixelColor(x, y).lightness() < 128) {
                        inkRight = x;
                        break;
                    }
                }
            }
            QVERIFY2(inkRight > frame, qPrintable(name + QStringLiteral(": no text painted")));
            const int room = image.width() - frame - 1 - inkRight;
            QVERIFY2(room >= Twips::toPixels(40), qPrintable(QStringLiteral("%1: %2 pixels beside the text").arg(name).arg(room)));
        }
    }

    void emptyListNoMarkers()
    {
        frmLocat map(m_lists);
        map.nSearchMode = true;
        map.strPicturePath = QStringLiteral("Level 7 Not Defined");
        map.resize(900, 700);
        map.show();
        QVERIFY(QTest::qWaitForWindowExposed(&map));
        for (QLabel *marker : map.markers())
            QVERIFY(!marker->isVisible());
        map.Toolbar1_ButtonClick(2);
        QVERIFY(map.chosen.isEmpty());
    }

    void pickModePicksAPosition()
    {
        frmLocat map(m_lists);
        map.nSearchMode = false;
        map.strPicturePath = m_picture;
        map.resize(900, 700);
        map.show();
        QVERIFY(QTest::qWaitForWindowExposed(&map));
        auto *picture = map.findChild<QLabel *>(QStringLiteral("imgMain"));
        QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(picture->width() / 2, picture->height() / 4));
        QCOMPARE(map.ClickX, 500);
        // A quarter down, to the pixel: the pixel's twips in thousandths, rounded half to even.
        QCOMPARE(map.ClickY, FloorGeometry::pick(picture->height() / 4 * 15, picture->height() * 15));
        QVERIFY(qAbs(map.ClickY - 250) <= 2);
        QVERIFY(!map.isVisible());
        // Shown again: the pick is cleared; Cancel picks nothing.
        map.show();
        QCOMPARE(map.ClickX, 0);
        QImage printed;
        map.setImagePrinter([&printed](const QImage &image) {
            printed = image;
            return QString();
        });
        map.Toolbar1_ButtonClick(1);
        QVERIFY(!printed.isNull());
        map.Toolbar1_ButtonClick(2);
        QCOMPARE(map.ClickX, 0);
        QCOMPARE(map.ClickY, 0);
    }

    // Print on a machine without a printer: the map goes into a file, and the window's status
    // line, beside Print, names it, shown and painted where the user just pressed.
    void printWithoutAPrinterSaysWhereTheMapWent()
    {
        if (!QPrinterInfo::availablePrinters().isEmpty())
            QSKIP("a printer is installed here: the map goes to it");
        frmLocat map(m_lists);
        map.strPicturePath = m_picture;
        const QString pdf = m_dir.root() + QStringLiteral("/deskora-map.pdf");
        map.setPdfPath(pdf);
        map.resize(900, 700);
        map.show();
        QVERIFY(QTest::qWaitForWindowExposed(&map));
        auto *bar = map.findChild<QToolBar *>(QStringLiteral("Toolbar1"));
        QWidget *print = bar->widgetForAction(map.findChild<QAction *>(QStringLiteral("Print")));
        QVERIFY_USABLE(print);
        QTest::mouseClick(print, Qt::LeftButton, {}, print->rect().center());
        QVERIFY(QFileInfo(pdf).size() > 0);
        auto *status = map.findChild<QLabel *>(QStringLiteral("lblStatus"));
        QVERIFY(status);
        QCOMPARE(status->text(), QStringLiteral("No printer is installed: the map was saved as ") + pdf);
        QVERIFY_USABLE(status);
        QTRY_COMPARE(ShownTextFault(status), QString());
        QVERIFY(map.isVisible());
    }

    void restoredWindowKeepsItsShape()
    {
        frmLocat map(m_lists);
        map.strPicturePath = m_picture;
        map.show();
        map.resize(6000 / 15, 300);
        QCOMPARE(map.width(), 7350 / 15);
        QCOMPARE(map.height(), int(7350.0 * 480 / 640) / 15);
    }
};

QTEST_MAIN(tst_FloorMap)
#include "tst_floormap.moc"
