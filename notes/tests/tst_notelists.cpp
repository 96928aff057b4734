// The lists of the notes windows and the standard notes a reservation may take.

#include "GridModel.h"
#include "NoteLists.h"
#include "NotesSite.h"

#include <QTest>

class tst_NoteLists : public QObject
{
    Q_OBJECT

    // The picker's list as it reads it.
    static QList<NoteLists::StandardNote> offered(NotesSite &site, NoteLists::Kind kind, int reservation)
    {
        const Result<GridSource> source = NoteLists(*site.db).standardNotesFor(kind, reservation);
        if (!source)
            return {};
        GridModel list;
        list.setDatabase(site.db.get());
        list.setSource(*source);
        if (!list.refresh())
            return {};
        QList<NoteLists::StandardNote> notes;
        for (int r = 0; r < list.storedRowCount(); ++r)
            notes << NoteLists::standardNote(list, r);
        return notes;
    }
    static QStringList names(const QList<NoteLists::StandardNote> &notes)
    {
        QStringList list;
        for (const auto &note : notes)
            list << note.name;
        return list;
    }

private slots:
    void lists()
    {
        NotesSite site;
        NoteLists lists(*site.db);
        QCOMPARE(lists.categories().value(), (QStringList{"Facilities", "Catering"}));
        QCOMPARE(lists.standardNoteNames().value(), (QStringList{"Projector", "Coffee", "Lunch", "Chairs"}));
        QCOMPARE(lists.allowedEventTypes(1).value(), (QStringList{"Meeting", "Training"}));
        QCOMPARE(lists.allowedEventTypes(2).value(), QStringList{"Meeting"});
        QVERIFY(lists.allowedEventTypes(99).value().isEmpty());
    }

    // The first reservation is in Harbor for Training; the second in Summit for a Meeting. The
    // lists are the notes offered for the location or the space type, not the automatic ones.
    void standardNotesOfAReservation_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("first");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("location of the first") << 1 << true << QStringList{"Coffee", "Chairs"};
        QTest::newRow("space type of the first") << 2 << true << QStringList{"Lunch", "Projector"};
        QTest::newRow("location of the second") << 1 << false << QStringList{"Projector"};
        QTest::newRow("space type of the second") << 2 << false << QStringList{"Lunch", "Chairs", "Projector"};
    }
    void standardNotesOfAReservation()
    {
        QFETCH(int, kind);
        QFETCH(bool, first);
        QFETCH(QStringList, expected);
        NotesSite site;
        QCOMPARE(names(offered(site, NoteLists::Kind(kind), first ? site.first : site.second)), expected);
    }

    // No list for a kind there is none of, nor for a reservation another desk deleted.
    void noStandardNotesOfNoReservation()
    {
        NotesSite site;
        QVERIFY(NoteLists(*site.db).standardNotesFor(NoteLists::Kind(3), site.first).outcome().isRefused());
        QVERIFY(site.db->execute(QStringLiteral("DELETE FROM Reservation WHERE ID = :id"), {{"id", site.first}}));
        QVERIFY(NoteLists(*site.db).standardNotesFor(NoteLists::AssetStandards, site.first).outcome().isRefused());
    }

    void pickedNotesBecomeNotesOfTheReservation()
    {
        NotesSite site;
        NoteLists lists(*site.db);
        const auto picks = offered(site, NoteLists::EventStandards, site.second);
        QVERIFY(lists.addToReservation(site.second, {picks.at(2), picks.at(0)}).value().isEmpty());
        const DbRows notes = site.notesOf(site.second);
        QCOMPARE(notes.size(), 2);
        QCOMPARE(notes.at(0).text("Name"), QStringLiteral("Projector"));
        QCOMPARE(notes.at(0).text("NoteCategory"), QStringLiteral("Facilities"));
        QCOMPARE(notes.at(0).text("Note"), QStringLiteral("Set up the projector"));
        QCOMPARE(notes.at(0).integer("Cost"), 250000);
        QCOMPARE(notes.at(1).text("Name"), QStringLiteral("Lunch"));
        QVERIFY(site.notesOf(site.first).isEmpty());
        // Picking the same note again replaces it rather than doubling it.
        QVERIFY(lists.addToReservation(site.second, {picks.at(0)}).value().isEmpty());
        QCOMPARE(site.notesOf(site.second).size(), 2);
    }

    // A picked note without text is added with an empty text; one without a category is
    // refused and named, and the notes after it are still added.
    void pickedNotesWithoutTextOrCategory()
    {
        NotesSite site;
        NoteLists lists(*site.db);
        const NoteLists::StandardNote bare{QStringLiteral("Whiteboard"), QStringLiteral("Facilities"), QString(), 0};
        const NoteLists::StandardNote loose{QStringLiteral("Flowers"), QString(), QStringLiteral("Tulips"), 0};
        const NoteLists::StandardNote lunch{QStringLiteral("Lunch"), QStringLiteral("Catering"), QStringLiteral("Soup"), 5};
        const Result<QList<NoteLists::Refusal>> added = lists.addToReservation(site.second, {bare, loose, lunch});
        QVERIFY(added);
        QCOMPARE(added->size(), 1);
        QCOMPARE(added->first().note.name, QStringLiteral("Flowers"));
        QCOMPARE(added->first().reason, QStringLiteral("A note needs a category."));
        const DbRows notes = site.notesOf(site.second);
        QCOMPARE(notes.size(), 2);
        QCOMPARE(notes.at(0).text("Name"), QStringLiteral("Whiteboard"));
        QVERIFY(!notes.at(0).isNull("Note"));
        QCOMPARE(notes.at(0).text("Note"), QString());
        QCOMPARE(notes.at(1).text("Name"), QStringLiteral("Lunch"));

        // Picked again without text, a note already there keeps the text it has.
        QVERIFY(site.db->execute(QStringLiteral("UPDATE \"Note\" SET \"Note\" = 'Bring markers' WHERE Name = 'Whiteboard'")));
        QVERIFY(lists.addToReservation(site.second, {bare}).value().isEmpty());
        QCOMPARE(site.notesOf(site.second).at(0).text("Note"), QStringLiteral("Bring markers"));
        QCOMPARE(site.notesOf(site.second).size(), 2);
    }
};

QTEST_GUILESS_MAIN(tst_NoteLists)
#include "tst_notelists.moc"
