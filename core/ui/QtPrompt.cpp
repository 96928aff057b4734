#include "QtPrompt.h"

#include "BareWindow.h"
#include "Clock.h"
#include "DecliningAnswer.h"
#include "WholeTitle.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QWindow>

#include <algorithm>

namespace {

bool g_kiosk = false;

QString titleOrProgram(const QString &title)
{
    return title.isEmpty() ? QGuiApplication::applicationDisplayName() : title;
}

// Widens `box` until its frame holds its whole title (a box only as wide as its prompt cuts a
// title longer than the prompt line): `fullWidth`, a control across the box's
// whole width, is given the width the title needs. The box's layout sizes the rest (a message
// box fixes its own size from its layout when it shows, so a width given to the box itself
// would not hold).
void widenForTitle(QDialog *box, QWidget *fullWidth)
{
    if (!fullWidth)
        return;
    const QMargins margins = box->layout() ? box->layout()->contentsMargins() : QMargins();
    fullWidth->setMinimumWidth(WholeTitleWidth(box->windowTitle()) - margins.left() - margins.right());
}

// The keys and clicks a box takes, for as long as it is up (from the application, before any
// control of the box sees them):
// - A letter typed alone answers nothing: a button's underlined letter presses it only with
//   Alt. Qt's message box would press the button of a letter typed without it, and a person
//   typing a name elsewhere as the box comes would answer it.
// - A box that comes by itself (Prompt::boxComesByItself) takes no key and no click until
//   the keyboard and the mouse have been quiet on it for a second since it showed: the
//   person was typing or clicking into another window when it came, and needs that second to
//   see it and stop. Each key or click meanwhile is swallowed and starts the second again;
//   what was typed before it showed and reaches it afterwards is swallowed too. Read on the
//   program's clock, at each key: nothing runs while nobody types. A close by the window
//   manager is no key of the box: it answers "leave it", as always.
class BoxInput : public QObject
{
public:
    static constexpr qint64 QuietMs = 1000;

    explicit BoxInput(QDialog *box) : m_box(box), m_held(Prompt::boxComesByItself()), m_quietSince(now())
    {
        qApp->installEventFilter(this);
    }
    ~BoxInput() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_box || !belongsToBox(watched))
            return false;
        const QEvent::Type type = event->type();
        if (m_held) {
            if (type == QEvent::Show && watched == m_box.data()) {
                m_quietSince = now();
                return false;
            }
            const bool press = type == QEvent::KeyPress || type == QEvent::ShortcutOverride || type == QEvent::Shortcut
                               || type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
            const bool release = type == QEvent::KeyRelease || type == QEvent::MouseButtonRelease;
            if (press && m_quietSince.msecsTo(now()) >= QuietMs)
                m_held = false;
            else if (press || release) {
                if (press)
                    m_quietSince = now();
                // Taken as the box's own: no shortcut runs for it, and the key comes on to be
                // swallowed here as well.
                if (type == QEvent::ShortcutOverride)
                    event->accept();
                return true;
            }
        }
        return type == QEvent::KeyPress && watched == m_box.data() && pressesByLetterAlone(static_cast<QKeyEvent *>(event));
    }

private:
    QPointer<QDialog> m_box;
    bool m_held;
    QDateTime m_quietSince;

    static QDateTime now() { return Clock::instance().instant(); }

    bool belongsToBox(QObject *watched) const
    {
        if (auto *widget = qobject_cast<QWidget *>(watched))
            return widget->window() == m_box.data();
        return watched == m_box->windowHandle();
    }

    // What Qt's message box does with a key that comes to it: one without Alt, Control or Meta
    // that is a button's underlined letter presses that button.
    bool pressesByLetterAlone(const QKeyEvent *key) const
    {
        if (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier))
            return false;
        for (const QAbstractButton *button : m_box->findChildren<QAbstractButton *>()) {
            const QKeySequence shortcut = button->shortcut();
            if (!shortcut.isEmpty() && shortcut[0].key() == key->key())
                return true;
        }
        return false;
    }
};

QMessageBox::StandardButtons standardButtons(Prompt::Buttons buttons)
{
    switch (buttons) {
    case Prompt::Ok: return QMessageBox::Ok;
    case Prompt::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case Prompt::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case Prompt::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Prompt::AbortRetryIgnore: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case Prompt::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon boxIcon(Prompt::Icon icon)
{
    switch (icon) {
    case Prompt::NoIcon: return QMessageBox::NoIcon;
    case Prompt::Information: return QMessageBox::Information;
    case Prompt::Question: return QMessageBox::Question;
    case Prompt::Exclamation: return QMessageBox::Warning;
    case Prompt::Critical: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// The first button of each set is the default one, as the boxes of the desk programs had it.
QMessageBox::StandardButton defaultButton(Prompt::Buttons buttons)
{
    switch (buttons) {
    case Prompt::Ok:
    case Prompt::OkCancel: return QMessageBox::Ok;
    case Prompt::YesNo:
    case Prompt::YesNoCancel: return QMessageBox::Yes;
    case Prompt::AbortRetryIgnore: return QMessageBox::Abort;
    case Prompt::RetryCancel: return QMessageBox::Retry;
    }
    return QMessageBox::Ok;
}

// Each button's caption with its underlined letter: Alt and the letter press it. No two
// buttons of a set share a letter.
QString mnemonicCaption(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Ok: return QStringLiteral("&OK");
    case QMessageBox::Cancel: return QStringLiteral("&Cancel");
    case QMessageBox::Yes: return QStringLiteral("&Yes");
    case QMessageBox::No: return QStringLiteral("&No");
    case QMessageBox::Abort: return QStringLiteral("&Abort");
    case QMessageBox::Retry: return QStringLiteral("&Retry");
    case QMessageBox::Ignore: return QStringLiteral("&Ignore");
    default: return QString();
    }
}

// A button clicked comes back as its answer; a box gone without one (with its window at a
// kiosk) as the button that means "leave it".
Prompt::Answer answerFor(int button, Prompt::Buttons buttons)
{
    switch (button) {
    case QMessageBox::Ok: return Prompt::AnswerOk;
    case QMessageBox::Cancel: return Prompt::AnswerCancel;
    case QMessageBox::Abort: return Prompt::AnswerAbort;
    case QMessageBox::Retry: return Prompt::AnswerRetry;
    case QMessageBox::Ignore: return Prompt::AnswerIgnore;
    case QMessageBox::Yes: return Prompt::AnswerYes;
    case QMessageBox::No: return Prompt::AnswerNo;
    default: break;
    }
    return DecliningAnswer(buttons);
}

QMessageBox::StandardButton buttonFor(Prompt::Answer answer)
{
    switch (answer) {
    case Prompt::AnswerOk: return QMessageBox::Ok;
    case Prompt::AnswerCancel: return QMessageBox::Cancel;
    case Prompt::AnswerAbort: return QMessageBox::Abort;
    case Prompt::AnswerRetry: return QMessageBox::Retry;
    case Prompt::AnswerIgnore: return QMessageBox::Ignore;
    case Prompt::AnswerYes: return QMessageBox::Yes;
    case Prompt::AnswerNo: return QMessageBox::No;
    }
    return QMessageBox::NoButton;
}

// The button that means "leave it" (DecliningAnswer, the answer of every box nobody
// answers): Escape and the frame's close press it. Qt's own choice would be the one button of
// the reject role, which on the error box is Abort, the one that ends the program.
QMessageBox::StandardButton escapeButton(Prompt::Buttons buttons)
{
    return buttonFor(DecliningAnswer(buttons));
}

// The window a kiosk's box is asked over: the modal dialog on top, else the window with the
// keyboard, else (a touch reaches a window the window manager has given no keyboard) the
// program's main window.
QWidget *askedOver()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget *active = QApplication::activeWindow())
        return active;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowType() == Qt::Window)
            return window;
    }
    return nullptr;
}

// A box as the program shows it: at a kiosk the own box of the window it is asked over,
// bare with its title inside; elsewhere on its own.
template<typename Box>
Box *makeBox(const QString &title)
{
    auto *box = new Box(g_kiosk ? askedOver() : nullptr);
    box->setWindowTitle(titleOrProgram(title));
    return box;
}

// At a kiosk, once the box holds its controls: bare, its title at its top.
void dress(QDialog *box)
{
    if (g_kiosk)
        BareWindow::dress(box);
}

} // namespace

Prompt::Answer QtPrompt::message(const QString &text, Buttons buttons, Icon icon, const QString &title)
{
    return show(text, buttons, icon, title, defaultButton(buttons));
}

Prompt::Answer QtPrompt::messageWithDefault(const QString &text, Buttons buttons, Icon icon, const QString &title,
                                            Answer defaultAnswer)
{
    const QMessageBox::StandardButton wanted = buttonFor(defaultAnswer);
    return show(text, buttons, icon, title, (standardButtons(buttons) & wanted) ? wanted : defaultButton(buttons));
}

Prompt::Answer QtPrompt::show(const QString &text, Buttons buttons, Icon icon, const QString &title, int defaultButton)
{
    // Held by a guard: the window a kiosk's box belongs to may be closed, and the box with it,
    // while the box waits for its answer.
    const QPointer<QMessageBox> box = makeBox<QMessageBox>(title);
    box->setIcon(boxIcon(icon));
    box->setText(text);
    box->setStandardButtons(standardButtons(buttons));
    for (QAbstractButton *button : box->buttons())
        button->setText(mnemonicCaption(box->standardButton(button)));
    // A box that comes by itself answers Return with "leave it", which keeps the program
    // running: the person may have looked away and pressed Return for the window below. Abort
    // then takes its own button or Alt+A. A box that follows a person's command keeps its
    // default.
    box->setDefaultButton(Prompt::boxComesByItself() ? escapeButton(buttons) : QMessageBox::StandardButton(defaultButton));
    box->setEscapeButton(escapeButton(buttons));
    box->setTextFormat(Qt::PlainText);
    widenForTitle(box, box->findChild<QDialogButtonBox *>());
    dress(box);
    exec(box);
    // Escape and the frame's close click the escape button; a box gone with its window
    // clicked none (NoButton).
    const int clicked = box ? box->standardButton(box->clickedButton()) : QMessageBox::NoButton;
    delete box;
    return answerFor(clicked, buttons);
}

int QtPrompt::exec(QDialog *box)
{
    const BoxInput input(box);
    // A box asked for while the hourglass is up still takes the normal pointer.
    const bool busy = m_busyDepth > 0;
    if (busy)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int result = box->exec();
    if (busy)
        QApplication::restoreOverrideCursor();
    return result;
}

QString QtPrompt::input(const QString &prompt, const QString &title, const QString &defaultText, bool *ok)
{
    const QPointer<QInputDialog> dialog = makeBox<QInputDialog>(title);
    dialog->setInputMode(QInputDialog::TextInput);
    dialog->setLabelText(prompt);
    dialog->setTextValue(defaultText);
    widenForTitle(dialog, dialog->findChild<QLineEdit *>());
    dress(dialog);
    const bool accepted = exec(dialog) == QDialog::Accepted && dialog;
    if (ok)
        *ok = accepted;
    const QString typed = accepted ? dialog->textValue() : QString();
    delete dialog;
    return typed;
}

void QtPrompt::beep()
{
    QApplication::beep();
}

void QtPrompt::setBusy(bool busy)
{
    if (busy) {
        ++m_busyDepth;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (m_busyDepth > 0) {
        --m_busyDepth;
        QApplication::restoreOverrideCursor();
    }
}

void QtPrompt::install()
{
    static QtPrompt prompt;
    Prompt::setInstance(&prompt);
}

void QtPrompt::setKiosk(bool kiosk)
{
    g_kiosk = kiosk;
}

bool QtPrompt::boxUp()
{
    // The programs make their message and input boxes here alone: one on screen is this
    // prompt's.
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [](const QWidget *window) {
        return window->isVisible() && (qobject_cast<const QMessageBox *>(window) || qobject_cast<const QInputDialog *>(window));
    });
}
