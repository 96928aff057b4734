// The value-list window of the quick reports and its saved-selection picker, offscreen.

#include "Database.h"
#include "ExInits.h"
#include "ScriptedPrompt.h"
#include "TestDataDir.h"
#include "frmGraphValues.h"
#include "frmSavedLists.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

// Works on a main database of its own for each test. Ticks are changed by clicking rows and read
// back in the short form that ticks() makes, so one comparison covers the order, the texts and the
// ticks of the whole list.
class tst_ValueLists : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDataDir> m_site;

    static QListWidget *list(QWidget *window) { return window->findChild<QListWidget *>(QStringLiteral("ListView1")); }
    // The buttons carry their key as object name, such as "None", "Save" or "Close", and are found
    // by it.
    static void panel(frmGraphValues &window, const char *key)
    {
        window.findChild<QToolButton *>(QLatin1String(key))->click();
    }
    static void clickItem(frmGraphValues &window, const QString &text)
    {
        QListWidget *view = list(&window);
        QListWidgetItem *item = view->findItems(text, Qt::MatchExactly).value(0);
        QVERIFY(item);
        // Clicks the middle of the row and not its check box, so the tests also require that a
        // click on the text changes the tick.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(item).center());
    }
    // Writes each row as its text followed by + or -, from top to bottom: a ticked Harbor reads
    // "Harbor+".
    static QStringList ticks(QWidget *window)
    {
        QStringList out;
        for (int i = 0; i < list(window)->count(); ++i) {
            const QListWidgetItem *item = list(window)->item(i);
            out.append(item->text() + (item->checkState() == Qt::Checked ? "+" : "-"));
        }
        return out;
    }

private slots:
    void init()
    {
        m_site = std::make_unique<TestDataDir>();
        QVERIFY(OpenMainDatabase());
    }
    void cleanup()
    {
        // The databases are closed before their directory is destroyed, since an open file can
        // keep a directory from being removed.
        CloseAllDatabases();
        m_site.reset();
    }

    void ticksAreReadBackAfterTheWindowCloses()
    {
        frmGraphValues window;
        // New values start out ticked, as the first comparison shows.
        window.setValues({"Harbor", "12", "Board Room"});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(ticks(&window), (QStringList{"Harbor+", "12+", "Board Room+"}));
        clickItem(window, "12");
        // Clears the ticks of all rows, so the click on Harbor that follows turns on that one
        // alone and the result is Harbor+, 12-, Board Room-.
        panel(window, "None");
        clickItem(window, "Harbor");
        QCOMPARE(ticks(&window), (QStringList{"Harbor+", "12-", "Board Room-"}));
        // What the user sees: a ticked row is painted with its check mark, an unticked one
        // without, so the two rows differ on screen.
        const QImage shot = window.grab().toImage();
        const QRect harbor = list(&window)->visualItemRect(list(&window)->item(0));
        const QRect board = list(&window)->visualItemRect(list(&window)->item(2));
        // visualItemRect() counts from the viewport's corner, while the picture is of the whole
        // window. Without this offset the wrong spot would be cut out.
        const QPoint offset = list(&window)->viewport()->mapTo(&window, QPoint());
        // A square as wide as the row is high, taken from the left edge, is the part of the row
        // compared for its check mark.
        const int boxWidth = harbor.height();
        QVERIFY(shot.copy(QRect(harbor.topLeft() + offset, QSize(boxWidth, harbor.height())))
                != shot.copy(QRect(board.topLeft() + offset, QSize(boxWidth, board.height()))));
        panel(window, "Close");
        QVERIFY(!window.isVisible());
        // Asked after Close, because the ticks must stay readable once the window is hidden.
        QVERIFY(window.isChosen("Harbor"));
        QVERIFY(!window.isChosen("12"));
        // The key puts the text in angle brackets, while isChosen() is asked with the plain text.
        QCOMPARE(window.values().at(1).key, QStringLiteral("<12>"));
        QCOMPARE(window.findChild<QToolButton *>("Save")->toolTip(), QStringLiteral("Save this Select List"));
    }

    void savedAndLoadedByName()
    {
        ScriptedPrompt prompt;
        // One answer for each question, in order: empty cancels the first Save, "Morning" names
        // the second, and the last "Morning" tells Load what to fetch.
        QStringList answers{"", "Morning", "Morning"};
        frmGraphValues window;
        window.askListName = [&answers] { return answers.takeFirst(); };
        window.setValues({"Harbor", "Summit"});
        window.show();
        // The rows start ticked, so this click takes the tick off Summit before the list is saved.
        clickItem(window, "Summit");
        panel(window, "Save"); // cancelled: nothing stored
        QCOMPARE(dbMain()->query("SELECT * FROM GraphProperties")->size(), 0);
        panel(window, "Save");
        QCOMPARE(dbMain()->query("SELECT * FROM GraphProperties")->size(), 2);

        // The new values come in another order and include Lobby, which the saved list does not
        // know. Load matches by value: Summit loses its tick, Harbor keeps it, and Lobby stays
        // ticked as it started.
        window.setValues({"Summit", "Lobby", "Harbor"});
        panel(window, "Load");
        QCOMPARE(ticks(&window), (QStringList{"Summit-", "Lobby+", "Harbor+"}));
        QVERIFY(answers.isEmpty());
        QVERIFY(prompt.problems().isEmpty());
    }

    void pickerOffersTheSavedNames()
    {
        QVERIFY(dbMain()->execute("INSERT INTO GraphProperties (GraphName, TextValue, Attribute) VALUES "
                                  "('Morning', 'SelectList', 'A'), ('Morning', 'SelectList', 'B'), "
                                  "('Colours', 'Other', 'Red')"));
        frmSavedLists picker;
        picker.show();
        auto *combo = picker.findChild<QComboBox *>("Combo1");
        // Two rows share the name Morning and give one entry. Colours is left out because its
        // TextValue is not SelectList.
        QCOMPARE(combo->count(), 1);
        QCOMPARE(combo->itemText(0), QStringLiteral("Morning"));
        QCOMPARE(combo->currentText(), QString());
        // A name that is not in the list is accepted too, so a new list can be named here.
        combo->setCurrentText("Evening");
        picker.findChild<QPushButton *>("Command1")->click();
        QCOMPARE(picker.SavedListName, QStringLiteral("Evening"));
        QVERIFY(!picker.isVisible());

        // Every showing starts from an empty answer; Cancel leaves it empty.
        picker.show();
        QCOMPARE(picker.SavedListName, QString());
        // Picks a name before Cancel, so an empty answer shows that the choice was dropped and not
        // that none was made.
        combo->setCurrentText("Morning");
        picker.findChild<QPushButton *>("Command2")->click();
        QCOMPARE(picker.SavedListName, QString());
    }
};

QTEST_MAIN(tst_ValueLists)
#include "tst_valuelists.moc"
