// The lists of the notes windows and the standard notes a reservation may take.

#include "NoteLists.h"
#include "NotesSite.h"

#include <QTest>

class tst_NoteLists : public QObject
{
    Q_OBJECT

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
        QTest::newRow("unknown kind") << 3 << true << QStringList();
    }
    void standardNotesOfAReservation()
    {
        QFETCH(int, kind);
        QFETCH(bool, first);
        QFETCH(QStringList, expected);
        NotesSite site;
        const auto notes = NoteLists(*site.db).standardNotesFor(NoteLists::Kind(kind), first ? site.first : site.second);
        QVERIFY(notes.hasValue());
        QCOMPARE(names(notes.value()), expected);
    }

    void pickedNotesBecomeNotesOfTheReservation()
    {
        NotesSite site;
        NoteLists lists(*site.db);
        const auto picks = lists.standardNotesFor(NoteLists::EventStandards, site.second).value();
        QVERIFY(lists.addToReservation(site.second, {picks.at(2), picks.at(0)}));
        const DbRows notes = site.notesOf(site.second);
        QCOMPARE(notes.size(), 2);
        QCOMPARE(notes.at(0).text("Name"), QStringLiteral("Projector"));
        QCOMPARE(notes.at(0).text("NoteCategory"), QStringLiteral("Facilities"));
        QCOMPARE(notes.at(0).text("Note"), QStringLiteral("Set up the projector"));
        QCOMPARE(notes.at(0).integer("Cost"), 250000);
        QCOMPARE(notes.at(1).text("Name"), QStringLiteral("Lunch"));
        QVERIFY(site.notesOf(site.first).isEmpty());
        // Picking the same note again replaces it rather than doubling it.
        QVERIFY(lists.addToReservation(site.second, {picks.at(0)}));
        QCOMPARE(site.notesOf(site.second).size(), 2);
    }
};

QTEST_GUILESS_MAIN(tst_NoteLists)
#include "tst_notelists.moc"
