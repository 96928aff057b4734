#include "Clock.h"
#include "QtPrompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <optional>

namespace {
struct SeenBox
{
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

// Presses `button` on the next message box and notes what the box looked like.
void pressOnNextBox(QMessageBox::StandardButton button, SeenBox *seen)
{
    QTimer::singleShot(0, [button, seen] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
                *seen = {box->windowTitle(), box->text(), box->icon(), box->standardButtons()};
                if (button == QMessageBox::NoButton)
                    box->reject(); // gone without a click, as with its window at a kiosk
                else
                    box->button(button)->click();
                return;
            }
        }
    });
}
} // namespace

// The real prompt: message boxes, input boxes and the hourglass.
class tst_QtPrompt : public QObject
{
    Q_OBJECT

    // Asks with `buttons` and, once the box is up and has the keyboard, does `act` to it. A box
    // that `act` left up is answered with its default button, and `stillUp` says so.
    static Prompt::Answer answerAfter(QtPrompt *prompt, Prompt::Buttons buttons, bool *stillUp,
                                      const std::function<void(QMessageBox *)> &act)
    {
        QTimer::singleShot(0, [stillUp, act] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            const QPointer<QMessageBox> guarded(box);
            if (QTest::qWaitForWindowActive(box))
                act(box);
            // A button pressed by its letter shows itself pressed a moment before it clicks.
            if (!QTest::qWaitFor([guarded] { return !guarded || !guarded->isVisible(); })) {
                *stillUp = true;
                guarded->defaultButton()->click();
            }
        });
        return prompt->message(QStringLiteral("The database file is read-only."), buttons, Prompt::Exclamation,
                               QStringLiteral("Database Error"));
    }

    // Up, with no button clicked or pressed (a button pressed by a key shows itself down a
    // moment before its click comes).
    static bool stillUnanswered(const QPointer<QMessageBox> &box)
    {
        if (!box || !box->isVisible() || box->clickedButton())
            return false;
        const QList<QAbstractButton *> buttons = box->buttons();
        return std::none_of(buttons.begin(), buttons.end(), [](const QAbstractButton *button) { return button->isDown(); });
    }

private slots:
    void initTestCase() { QGuiApplication::setApplicationDisplayName(QStringLiteral("DKR")); }

    void messageBoxes_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("press");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("expectedIcon");
        QTest::addColumn<QString>("expectedTitle");
        QTest::newRow("error box retry") << int(Prompt::AbortRetryIgnore) << int(Prompt::Exclamation)
                                         << "Database Error" << int(QMessageBox::Retry) << int(Prompt::AnswerRetry)
                                         << int(QMessageBox::Warning) << "Database Error";
        QTest::newRow("question no") << int(Prompt::YesNo) << int(Prompt::Question) << ""
                                     << int(QMessageBox::No) << int(Prompt::AnswerNo)
                                     << int(QMessageBox::Question) << "DKR";
        QTest::newRow("ok message") << int(Prompt::Ok) << int(Prompt::Critical) << ""
                                    << int(QMessageBox::Ok) << int(Prompt::AnswerOk)
                                    << int(QMessageBox::Critical) << "DKR";
        QTest::newRow("gone without a click on yes/no is no")
            << int(Prompt::YesNo) << int(Prompt::Question) << "" << int(QMessageBox::NoButton) << int(Prompt::AnswerNo)
            << int(QMessageBox::Question) << "DKR";
        QTest::newRow("gone without a click on error box is ignore")
            << int(Prompt::AbortRetryIgnore) << int(Prompt::Exclamation) << "Database Error"
            << int(QMessageBox::NoButton) << int(Prompt::AnswerIgnore) << int(QMessageBox::Warning) << "Database Error";
    }

    void messageBoxes()
    {
        QFETCH(int, buttons);
        QFETCH(int, icon);
        QFETCH(QString, title);
        QFETCH(int, press);
        QtPrompt prompt;
        SeenBox seen;
        pressOnNextBox(QMessageBox::StandardButton(press), &seen);
        const Prompt::Answer answer = prompt.message(QStringLiteral("Smith & <b>Jones</b>"), Prompt::Buttons(buttons),
                                                     Prompt::Icon(icon), title);
        QTEST(int(answer), "answer");
        QTEST(int(seen.icon), "expectedIcon");
        QTEST(seen.title, "expectedTitle");
        QCOMPARE(seen.text, QStringLiteral("Smith & <b>Jones</b>"));
    }

    void escapeAndTheFrameLeaveIt_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<bool>("frame"); // the frame's close, else the Escape key
        QTest::addColumn<int>("answer");
        const struct
        {
            const char *name;
            Prompt::Buttons buttons;
            Prompt::Answer answer;
        } sets[] = {{"Ok", Prompt::Ok, Prompt::AnswerOk},
                    {"OkCancel", Prompt::OkCancel, Prompt::AnswerCancel},
                    {"YesNo", Prompt::YesNo, Prompt::AnswerNo},
                    {"YesNoCancel", Prompt::YesNoCancel, Prompt::AnswerCancel},
                    {"AbortRetryIgnore", Prompt::AbortRetryIgnore, Prompt::AnswerIgnore},
                    {"RetryCancel", Prompt::RetryCancel, Prompt::AnswerCancel}};
        for (const auto &set : sets) {
            QTest::addRow("Escape on %s", set.name) << int(set.buttons) << false << int(set.answer);
            QTest::addRow("frame's close on %s", set.name) << int(set.buttons) << true << int(set.answer);
        }
    }
    // Escape and the close of the box's frame answer with the button that means "leave it",
    // never with Abort, which ends the program. The key goes to the box's window as the
    // keyboard sends it (to the button that has the focus, passed on to the box); the close
    // comes to the window as the window manager's does when the frame's close is clicked.
    void escapeAndTheFrameLeaveIt()
    {
        QFETCH(int, buttons);
        QFETCH(bool, frame);
        QtPrompt prompt;
        bool stillUp = false;
        const Prompt::Answer answer = answerAfter(&prompt, Prompt::Buttons(buttons), &stillUp, [frame](QMessageBox *box) {
            if (frame) {
                // What the window system sends when the frame's close button is pressed.
                QCloseEvent close;
                QCoreApplication::sendEvent(box->windowHandle(), &close);
            } else
                QTest::keyClick(box->windowHandle(), Qt::Key_Escape);
        });
        QVERIFY(!stillUp);
        QTEST(int(answer), "answer");
    }

    void onlyAltWithTheUnderlinedLetterPressesTheButton_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<char>("letter");
        QTest::addColumn<int>("answer");
        QTest::newRow("Abort") << int(Prompt::AbortRetryIgnore) << 'A' << int(Prompt::AnswerAbort);
        QTest::newRow("Retry") << int(Prompt::AbortRetryIgnore) << 'R' << int(Prompt::AnswerRetry);
        QTest::newRow("Ignore") << int(Prompt::AbortRetryIgnore) << 'I' << int(Prompt::AnswerIgnore);
        QTest::newRow("Retry of Retry, Cancel") << int(Prompt::RetryCancel) << 'R' << int(Prompt::AnswerRetry);
        QTest::newRow("Cancel of Retry, Cancel") << int(Prompt::RetryCancel) << 'C' << int(Prompt::AnswerCancel);
        QTest::newRow("Yes") << int(Prompt::YesNoCancel) << 'Y' << int(Prompt::AnswerYes);
        QTest::newRow("No") << int(Prompt::YesNoCancel) << 'N' << int(Prompt::AnswerNo);
        QTest::newRow("Cancel of Yes, No, Cancel") << int(Prompt::YesNoCancel) << 'C' << int(Prompt::AnswerCancel);
        QTest::newRow("Yes of Yes, No") << int(Prompt::YesNo) << 'Y' << int(Prompt::AnswerYes);
        QTest::newRow("No of Yes, No") << int(Prompt::YesNo) << 'N' << int(Prompt::AnswerNo);
        QTest::newRow("OK") << int(Prompt::OkCancel) << 'O' << int(Prompt::AnswerOk);
        QTest::newRow("Cancel of OK, Cancel") << int(Prompt::OkCancel) << 'C' << int(Prompt::AnswerCancel);
        QTest::newRow("OK alone") << int(Prompt::Ok) << 'O' << int(Prompt::AnswerOk);
    }

    // Each button shows its underlined letter, and only Alt with it presses that button: the
    // letter typed alone, small or capital, leaves the box up with no button pressed (a
    // person typing a name elsewhere as the box comes must not answer it).
    void onlyAltWithTheUnderlinedLetterPressesTheButton()
    {
        QFETCH(int, buttons);
        QFETCH(char, letter);
        QtPrompt prompt;
        bool stillUp = false;
        bool underlined = true;
        bool pressedAlone = false;
        const Prompt::Answer answer =
            answerAfter(&prompt, Prompt::Buttons(buttons), &stillUp, [letter, &underlined, &pressedAlone](QMessageBox *box) {
                for (QAbstractButton *button : box->buttons())
                    underlined = underlined && button->text().startsWith(QLatin1Char('&'));
                for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
                    QTest::keyClick(box->windowHandle(), Qt::Key(letter), modifiers);
                    QCoreApplication::processEvents();
                    // A button pressed by its letter shows itself down before its click comes.
                    for (QAbstractButton *button : box->buttons())
                        pressedAlone = pressedAlone || button->isDown();
                    pressedAlone = pressedAlone || !box->isVisible();
                }
                QTest::keyClick(box->windowHandle(), Qt::Key(letter), Qt::AltModifier);
            });
        QVERIFY(!stillUp);
        QVERIFY(underlined);
        QVERIFY(!pressedAlone);
        QTEST(int(answer), "answer");
    }
    void aBoxThatComesByItselfWaitsForAQuietSecond_data()
    {
        QTest::addColumn<bool>("byItself");
        QTest::addColumn<QKeyCombination>("key");
        QTest::addColumn<int>("answer"); // what the key answers once the box takes it
        // Return and Space press the default button, which on a box that came by itself is
        // the one that keeps the program running.
        const struct
        {
            const char *name;
            QKeyCombination key;
            Prompt::Answer byItself;
            Prompt::Answer asked;
        } keys[] = {{"Return", Qt::Key_Return, Prompt::AnswerIgnore, Prompt::AnswerAbort},
                    {"Space", Qt::Key_Space, Prompt::AnswerIgnore, Prompt::AnswerAbort},
                    {"Escape", Qt::Key_Escape, Prompt::AnswerIgnore, Prompt::AnswerIgnore},
                    {"Alt+R", Qt::AltModifier | Qt::Key_R, Prompt::AnswerRetry, Prompt::AnswerRetry},
                    {"Alt+A", Qt::AltModifier | Qt::Key_A, Prompt::AnswerAbort, Prompt::AnswerAbort}};
        for (const auto &key : keys) {
            QTest::addRow("%s, come by itself", key.name) << true << key.key << int(key.byItself);
            QTest::addRow("%s, asked for", key.name) << false << key.key << int(key.asked);
        }
    }
    // A box that comes by itself (a timer's) takes no key until the keyboard has been quiet on
    // it for a second since it showed: a key in the moment it shows, one a little later, and
    // one less than a second after that are all swallowed, each starting the second again, and
    // nothing answers; a click on a button meanwhile neither. After a quiet second the key
    // answers, Return "leave it". A box the person asked for takes the key at once. The second
    // is the program's clock's, which the test moves on.
    void aBoxThatComesByItselfWaitsForAQuietSecond()
    {
        QFETCH(bool, byItself);
        QFETCH(QKeyCombination, key);
        ManualClock clock;
        Clock::setInstance(&clock);
        const auto systemClock = qScopeGuard([] { Clock::setInstance(nullptr); });
        QtPrompt prompt;
        std::optional<BoxComesByItself> unasked;
        if (byItself)
            unasked.emplace();
        bool stillUp = false;
        QList<bool> upAfter; // after each key or click typed too early
        const Prompt::Answer answer = answerAfter(&prompt, Prompt::AbortRetryIgnore, &stillUp, [&](QMessageBox *box) {
            const QPointer<QMessageBox> guarded(box);
            const auto typed = [&](int laterMs) {
                clock.pause(laterMs);
                QTest::keyClick(box->windowHandle(), key.key(), key.keyboardModifiers());
                QCoreApplication::processEvents();
                return stillUnanswered(guarded);
            };
            if (!byItself) {
                typed(0);
                return;
            }
            upAfter << typed(0) << typed(600) << typed(900);
            clock.pause(900);
            // A click on Retry as the window system sends it, to the box's window.
            QAbstractButton *retry = box->button(QMessageBox::Retry);
            QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {}, retry->mapTo(box, retry->rect().center()));
            QCoreApplication::processEvents();
            upAfter << stillUnanswered(guarded);
            upAfter << typed(999);
            typed(1000);
        });
        QVERIFY(!stillUp);
        if (byItself)
            QCOMPARE(upAfter, QList<bool>(5, true));
        QTEST(int(answer), "answer");
    }

    // Enter presses the chosen default; without a choice, the first button.
    void defaultButton()
    {
        QtPrompt prompt;
        QMessageBox::StandardButton seenDefault = QMessageBox::NoButton;
        const auto pressDefault = [&seenDefault] {
            QTimer::singleShot(0, [&seenDefault] {
                for (QWidget *w : QApplication::topLevelWidgets()) {
                    if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
                        seenDefault = box->standardButton(box->defaultButton());
                        box->defaultButton()->click();
                    }
                }
            });
        };
        pressDefault();
        QCOMPARE(prompt.messageWithDefault(QStringLiteral("Overwrite?"), Prompt::OkCancel, Prompt::Exclamation,
                                           QString(), Prompt::AnswerCancel),
                 Prompt::AnswerCancel);
        QCOMPARE(seenDefault, QMessageBox::Cancel);
        pressDefault();
        QCOMPARE(prompt.message(QStringLiteral("Overwrite?"), Prompt::OkCancel, Prompt::Exclamation), Prompt::AnswerOk);
        QCOMPARE(seenDefault, QMessageBox::Ok);
    }

    void inputBox()
    {
        QtPrompt prompt;
        QTimer::singleShot(0, [] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (auto *dialog = qobject_cast<QInputDialog *>(w); dialog && dialog->isVisible()) {
                    QCOMPARE(dialog->windowTitle(), QStringLiteral("DKR"));
                    dialog->setTextValue(QStringLiteral("Moved to Room 5"));
                    dialog->accept();
                }
            }
        });
        bool ok = false;
        QCOMPARE(prompt.input(QStringLiteral("Comment:"), QString(), QString(), &ok), QStringLiteral("Moved to Room 5"));
        QVERIFY(ok);

        QTimer::singleShot(0, [] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (auto *dialog = qobject_cast<QInputDialog *>(w); dialog && dialog->isVisible())
                    dialog->reject();
            }
        });
        QCOMPARE(prompt.input(QStringLiteral("Comment:"), QString(), QStringLiteral("typed"), &ok), QString());
        QVERIFY(!ok);
    }

    // A kiosk's box belongs to the window it is asked over and stands bare: no frame, its title
    // in bold at its top, above its text and inside it. Elsewhere a box stands on its own,
    // framed, with no caption of its own. Both the message box and the input box.
    void kioskBoxesBelongToTheirWindow_data()
    {
        QTest::addColumn<bool>("kiosk");
        QTest::addColumn<bool>("input");
        QTest::newRow("kiosk's message") << true << false;
        QTest::newRow("kiosk's input") << true << true;
        QTest::newRow("desk's message") << false << false;
        QTest::newRow("desk's input") << false << true;
    }
    void kioskBoxesBelongToTheirWindow()
    {
        QFETCH(bool, kiosk);
        QFETCH(bool, input);
        QtPrompt::setKiosk(kiosk);
        const auto desk = qScopeGuard([] { QtPrompt::setKiosk(false); });
        QWidget window;
        window.resize(640, 480);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QtPrompt prompt;
        bool seen = false;
        QTimer::singleShot(0, [&] {
            QWidget *box = QApplication::activeModalWidget();
            QVERIFY(box);
            const auto close = qScopeGuard([box] { static_cast<QDialog *>(box)->reject(); });
            QVERIFY(QTest::qWaitForWindowExposed(box));
            seen = true;
            auto *caption = box->findChild<QLabel *>(QStringLiteral("lblCaption"));
            if (!kiosk) {
                QCOMPARE(box->parentWidget(), nullptr);
                QVERIFY(!(box->windowFlags() & Qt::FramelessWindowHint));
                QVERIFY(!caption);
                return;
            }
            QCOMPARE(box->parentWidget(), &window);
            QVERIFY(box->windowFlags() & Qt::FramelessWindowHint);
            QVERIFY(caption && caption->isVisible());
            QCOMPARE(caption->text(), QStringLiteral("Long Departure Verification"));
            QVERIFY(caption->font().bold());
            const QRect place(caption->mapTo(box, QPoint(0, 0)), caption->size());
            QVERIFY(box->rect().contains(place));
            QVERIFY(place.width() >= caption->sizeHint().width());
            // Above the text the box asks.
            for (QLabel *label : box->findChildren<QLabel *>()) {
                if (label != caption && label->text().contains(QLatin1String("Will you be gone")))
                    QVERIFY(label->mapTo(box, QPoint(0, 0)).y() >= place.bottom());
            }
        });
        if (input)
            prompt.input(QStringLiteral("Will you be gone 9 Days"), QStringLiteral("Long Departure Verification"));
        else
            prompt.message(QStringLiteral("Will you be gone 9 Days"), Prompt::YesNo, Prompt::Question,
                           QStringLiteral("Long Departure Verification"));
        QVERIFY(seen);
    }

    void hourglassIsCounted()
    {
        QtPrompt prompt;
        QVERIFY(!QApplication::overrideCursor());
        prompt.setBusy(true);
        prompt.setBusy(true);
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        prompt.setBusy(false);
        QVERIFY(QApplication::overrideCursor());
        prompt.setBusy(false);
        QVERIFY(!QApplication::overrideCursor());
        prompt.setBusy(false); // one release too many changes nothing
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(prompt.busyDepth(), 0);
    }
};

QTEST_MAIN(tst_QtPrompt)
#include "tst_qtprompt.moc"
