// Two desks, each a program of its own, commit a new reservation into the same free period
// of one location at the same moment: exactly one stores it; the other is told why and,
// offered the wait list, stores a wait-list entry. The test program starts copies of itself
// as the two desks (see deskMain).

#include "ChildProcess.h"
#include "DialogSite.h"
#include "Reservation.h"
#include "ReservationAction.h"
#include "ReservationCommit.h"

#include <QCoreApplication>
#include <QProcess>

#include <cstdio>
#include <cstring>

using namespace ReservationAction;

namespace {

const char ChildDesk[] = "--child-desk"; // <db>: commit Summit, 6 March 9:00-11:00, when told "go"

// One desk: the dialog's model on its own connection, set up for a new reservation of
// Grace Adams; at "go" it commits and prints what it answered and which prompts it showed.
int deskMain(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    Result<std::unique_ptr<Database>> opened = Database::open(QString::fromLocal8Bit(argv[2]));
    if (!opened)
        return 3;
    const std::unique_ptr<Database> db = opened.take();
    ScriptedPrompt prompt;
    prompt.expectMessage(Prompt::AnswerYes, QStringLiteral("Create Wait List Item?"));
    prompt.expectMessage(Prompt::AnswerOk, QStringLiteral("New Wait List Entry"));
    ReferenceLists lists;
    lists.setDatabase(db.get());
    lists.LoadAllLists();
    ReservationDialogModel model(*db, lists);
    model.opener = SetUpInput::Opener{"Adams", "Grace", "Rooms", "Meeting", "Finance", "North"};
    model.ActionType = NewReservation;
    model.TargetType = TargetReservation;
    const QDateTime now = At(2026, 3, 2, 12);
    SetUpInput settings;
    settings.partDays = true;
    if (!model.activate(now, settings).show)
        return 4;
    DialogValues values;
    values.from = DialogMoment(QDate(2026, 3, 6), 9);
    values.through = DialogMoment(QDate(2026, 3, 6), 11);
    values.name = QStringLiteral("Adams, Grace");
    values.eventType = QStringLiteral("Meeting");
    values.assetName = QStringLiteral("Summit");

    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        return 5;
    ReservationCommit commit(model, lists);
    const int answer = commit.commit(values, now);
    std::printf("answer:%d result:%d prompts:%s\n", answer, model.Result,
                qPrintable(prompt.texts().join(QStringLiteral(" | ")).replace(u'\n', u' ')));
    std::fflush(stdout);
    return 0;
}

} // namespace

class tst_TwoDesks : public QObject
{
    Q_OBJECT

private:
    static std::unique_ptr<QProcess> startDesk(const QString &databasePath)
    {
        return ChildProcess::startSelf({QLatin1String(ChildDesk), databasePath});
    }
    static QByteArray outputOf(QProcess &process)
    {
        process.waitForFinished(30000);
        return process.readAllStandardOutput();
    }

private slots:
    void exactlyOneStoresTheOtherIsOfferedTheWaitList()
    {
        DialogSite site;
        QVERIFY(site.db);
        auto first = startDesk(site.dir.databasePath());
        auto second = startDesk(site.dir.databasePath());
        QVERIFY(ChildProcess::waitForLine(*first, "ready"));
        QVERIFY(ChildProcess::waitForLine(*second, "ready"));
        first->write("go\n");
        second->write("go\n");
        first->closeWriteChannel();
        second->closeWriteChannel();
        const QByteArray a = outputOf(*first);
        const QByteArray b = outputOf(*second);
        QCOMPARE(first->exitCode(), 0);
        QCOMPARE(second->exitCode(), 0);

        // The desk that stored showed nothing; the other said why and offered the wait list.
        const QByteArray stored = a.contains("prompts:\n") ? a : b;
        const QByteArray told = a.contains("prompts:\n") ? b : a;
        QVERIFY2(stored.contains("answer:0") && !told.contains("prompts:\n"), (a + b).constData());
        QVERIFY2(told.contains("reserved for part of the period") && told.contains("Create Wait List Item?")
                     && told.contains("New Wait List Entry"),
                 told.constData());
        const DbRows reservations = *site.db->query(QStringLiteral("SELECT Asset, LastName FROM Reservation"));
        QCOMPARE(reservations.size(), 1);
        QCOMPARE(reservations.first().integer("Asset"), 2);
        const DbRows entries = *site.db->query(QStringLiteral("SELECT AssetID FROM ExWaitList"));
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().integer("AssetID"), 2);
    }
};

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], ChildDesk) == 0)
        return deskMain(argc, argv);
    QCoreApplication app(argc, argv);
    tst_TwoDesks test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_twodesks.moc"
