/*
 * Runs small windows through TranslateForm and compares the captions it leaves with the expected
 * ones. The translations are shared state: initTestCase writes rows to the language table and
 * loads them once, each test then reads them, and cleanupTestCase clears them at the end. Some
 * rows carry a translation starting with WRONG, so a caption changed by mistake shows up in a
 * comparison and names its cause.
 */
#include "TranslateForm.h"

#include "Database.h"
#include "Language.h"
#include "Translate.h"
#include "ScriptedPrompt.h"
#include "TestDataDir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>

// A window passed through TranslateForm with translations loaded from language.mdb.
class tst_TranslateForm : public QObject
{
    Q_OBJECT

private:
    // Owned by this object from initTestCase to cleanupTestCase, and null before that.
    // addTranslations reads it, so it must be set first.
    TestDataDir *m_site = nullptr;

    // Each row holds a language code, the English text and its translation, in that order. The
    // first insert that fails ends the loop and returns false, which stops initTestCase at its
    // QVERIFY.
    bool addTranslations(const QList<std::array<const char *, 3>> &rows)
    {
        Result<std::unique_ptr<Database>> opened = Database::open(QDir(m_site->dataDir()).filePath(QStringLiteral("language.mdb")));
        if (!opened)
            return false;
        // The connection is moved out of the result and destroyed on return, so it is gone before
        // initTestCase goes on to LoadLanguage.
        const std::unique_ptr<Database> db = opened.take();
        for (const auto &row : rows) {
            // The column names contain a space and therefore need quotes. The values are bound by
            // name, so characters such as & or a quote in a caption need no escaping.
            if (!db->execute(QStringLiteral("INSERT INTO Language (Language, \"English Text\", \"Translated Text\") "
                                            "VALUES (:Language, :English, :Translated)"),
                             {{QStringLiteral("Language"), QString::fromUtf8(row[0])},
                              {QStringLiteral("English"), QString::fromUtf8(row[1])},
                              {QStringLiteral("Translated"), QString::fromUtf8(row[2])}}))
                return false;
        }
        return true;
    }

private slots:
    void initTestCase()
    {
        m_site = new TestDataDir;
        QVERIFY(m_site->isValid());
        // The rows under ENU are the ones expected to apply. The DEU row has to be passed over,
        // which the tab called Areas checks.
        QVERIFY(addTranslations({
            {"ENU", "Reservations", "Reservierungen"},
            {"ENU", "Name:", "Name (de):"},
            {"ENU", "&OK", "&Gut"},
            {"ENU", "Remind me", "Erinnern"},
            {"ENU", "Permanent", "Dauerhaft"},
            {"ENU", "Period", "Zeitraum"},
            {"ENU", "&File", "&Datei"},
            {"ENU", "E&xit", "&Beenden"},
            {"ENU", "Locations", "Orte"},
            {"ENU", "All locations of the site", "Alle Orte"},
            {"ENU", "Add", "Neu"},
            {"ENU", "Add a list item", "Ein Element anlegen"},
            {"ENU", "&Open", "&Oeffnen"},
            {"ENU", "Open the selected item", "Auswahl oeffnen"},
            // A translation that is itself an English key must not be translated twice.
            {"ENU", "&Oeffnen", "WRONG: translated twice"},
            {"ENU", "Smith", "WRONG: a text box"},
            {"ENU", "Desk 1", "WRONG: a combo box"},
            {"DEU", "Areas", "WRONG: another language"},
        }));
        ScriptedPrompt prompt;
        QVERIFY(LoadLanguage());
        // A load that succeeds but finds no rows would leave each caption in English, so the count
        // is checked here rather than failing later in the comparisons.
        QVERIFY(TranslationCount() > 0);
    }

    void cleanupTestCase()
    {
        // The translations are kept outside this object, so deleting m_site alone would not drop
        // them.
        ClearTranslations();
        delete m_site;
    }

    // One call has to reach the title, the child widgets, the menu bar, the toolbar and the tabs,
    // so they all stand in a single window.
    void translatesEachKindOfControl()
    {
        QMainWindow window;
        window.setWindowTitle(QStringLiteral("Reservations"));
        auto *central = new QWidget(&window);
        window.setCentralWidget(central);
        auto *layout = new QVBoxLayout(central);
        auto *label = new QLabel(QStringLiteral("Name:"), central);
        auto *button = new QPushButton(QStringLiteral("&OK"), central);
        auto *check = new QCheckBox(QStringLiteral("Remind me"), central);
        auto *radio = new QRadioButton(QStringLiteral("permanent"), central); // other letter case
        auto *frame = new QGroupBox(QStringLiteral("Period"), central);
        auto *edit = new QLineEdit(QStringLiteral("Smith"), central);
        auto *combo = new QComboBox(central);
        // An editable combo box contains a line edit of its own, so its text could be changed in
        // two places: the item and the edit field.
        combo->setEditable(true);
        combo->addItem(QStringLiteral("Desk 1"));
        auto *tabs = new QTabBar(central);
        tabs->addTab(QStringLiteral("Locations"));
        tabs->setTabToolTip(0, QStringLiteral("All locations of the site"));
        tabs->addTab(QStringLiteral("Areas"));
        auto *tabWidget = new QTabWidget(central);
        tabWidget->addTab(new QWidget, QStringLiteral("Period"));
        auto *untranslated = new QLabel(QStringLiteral("No translation here"), central);
        // The list type is spelled out because the pointers have different classes, from which no
        // common type can be deduced.
        for (QWidget *w : std::initializer_list<QWidget *>{label, button, check, radio, frame, edit, combo, tabs,
                                                           tabWidget, untranslated})
            layout->addWidget(w);

        QMenu *file = window.menuBar()->addMenu(QStringLiteral("&File"));
        QAction *open = file->addAction(QStringLiteral("&Open"));
        QAction *exit = file->addAction(QStringLiteral("E&xit"));
        QToolBar *toolbar = window.addToolBar(QStringLiteral("Main"));
        QAction *add = toolbar->addAction(QStringLiteral("Add"));
        add->setToolTip(QStringLiteral("Add a list item"));
        // The action can now be met twice, through the menu and through the toolbar. The first
        // visit turns &Open into &Oeffnen, which is also a key, so translating it again would give
        // the WRONG text.
        toolbar->addAction(open); // the same command on the toolbar
        open->setToolTip(QStringLiteral("Open the selected item"));

        TranslateForm(&window);

        QCOMPARE(window.windowTitle(), QStringLiteral("Reservierungen"));
        QCOMPARE(label->text(), QStringLiteral("Name (de):"));
        QCOMPARE(button->text(), QStringLiteral("&Gut"));
        QCOMPARE(check->text(), QStringLiteral("Erinnern"));
        // The caption permanent finds the key Permanent, so the lookup ignores letter case, and
        // the result has the translation's own capital.
        QCOMPARE(radio->text(), QStringLiteral("Dauerhaft"));
        QCOMPARE(frame->title(), QStringLiteral("Zeitraum"));
        QCOMPARE(file->title(), QStringLiteral("&Datei"));
        QCOMPARE(exit->text(), QStringLiteral("&Beenden"));
        QCOMPARE(open->text(), QStringLiteral("&Oeffnen"));
        QCOMPARE(open->toolTip(), QStringLiteral("Auswahl oeffnen"));
        QCOMPARE(add->text(), QStringLiteral("Neu"));
        QCOMPARE(add->toolTip(), QStringLiteral("Ein Element anlegen"));
        QCOMPARE(tabs->tabText(0), QStringLiteral("Orte"));
        QCOMPARE(tabs->tabToolTip(0), QStringLiteral("Alle Orte"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("Areas"));
        QCOMPARE(tabWidget->tabText(0), QStringLiteral("Zeitraum"));
        QCOMPARE(untranslated->text(), QStringLiteral("No translation here"));
        // Text boxes and combo boxes keep what they hold.
        QCOMPARE(edit->text(), QStringLiteral("Smith"));
        // For an editable combo box currentText reads the edit field, while itemText below reads
        // the stored item.
        QCOMPARE(combo->currentText(), QStringLiteral("Desk 1"));
        QCOMPARE(combo->itemText(0), QStringLiteral("Desk 1"));
    }

    // Neither caption has a row in the table, so both must come through unchanged rather than
    // emptied.
    void untranslatedCaptionStays()
    {
        QWidget window;
        window.setWindowTitle(QStringLiteral("Log Viewer"));
        auto *button = new QPushButton(QStringLiteral("Close"), &window);
        TranslateForm(&window);
        QCOMPARE(window.windowTitle(), QStringLiteral("Log Viewer"));
        QCOMPARE(button->text(), QStringLiteral("Close"));
        TranslateForm(nullptr); // harmless
    }

    // A QAction without a tool tip of its own derives one from its text, so changing Add to Neu
    // changes both. In translatesEachKindOfControl the tool tips are set explicitly and need rows
    // of their own.
    void toolTipFollowingTheTextIsNotTranslatedSeparately()
    {
        QMainWindow window;
        QToolBar *toolbar = window.addToolBar(QStringLiteral("Main"));
        QAction *add = toolbar->addAction(QStringLiteral("Add"));
        TranslateForm(&window);
        QCOMPARE(add->text(), QStringLiteral("Neu"));
        QCOMPARE(add->toolTip(), QStringLiteral("Neu"));
    }
};

// The tests create widgets, so the macro has to start a QApplication. The moc file is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_TranslateForm)
#include "tst_translateform.moc"
