#include "WindowCheck.h"

#include "Database.h"
#include "DecliningAnswer.h"
#include "ExInits.h"
#include "InstalledPrompt.h"
#include "Prompt.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <functional>
#include <optional>

namespace WindowCheck {

namespace {

// An overlap of no more than this in either direction is two edges touching, not one control
// over another's text.
constexpr int EdgePixels = 3;

bool isQtInternal(const QWidget *w) { return w->objectName().startsWith(QLatin1String("qt_")); }

// Controls a user clicks or types into (a picture with the pointing hand is clicked, too).
// Their own parts (a combo box's line edit, a view's header) belong to them and are not
// looked into.
bool isInputControl(const QWidget *w)
{
    if (qobject_cast<const QScrollBar *>(w))
        return false;
    if (w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::PointingHandCursor)
        return true;
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLineEdit *>(w)
           || qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
           || qobject_cast<const QTextEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w)
           || qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const QAbstractSlider *>(w)
           || qobject_cast<const QCalendarWidget *>(w) || qobject_cast<const QTabBar *>(w);
}

// Widgets whose insides are their own: nothing below them is a control of the window.
bool isWhole(const QWidget *w)
{
    return isInputControl(w) || qobject_cast<const QLabel *>(w) || qobject_cast<const QMenuBar *>(w)
           || qobject_cast<const QScrollBar *>(w);
}

QString stripped(QString text) { return text.remove(QLatin1Char('&')).simplified(); }

QString shownText(const QWidget *w)
{
    if (auto *label = qobject_cast<const QLabel *>(w))
        return stripped(label->text());
    if (auto *button = qobject_cast<const QAbstractButton *>(w))
        return stripped(button->text());
    if (auto *box = qobject_cast<const QGroupBox *>(w))
        return stripped(box->title());
    return {};
}

// Controls that show text or take input: two of them must not lie over each other.
bool showsText(const QWidget *w)
{
    if (qobject_cast<const QLabel *>(w) || qobject_cast<const QGroupBox *>(w))
        return !shownText(w).isEmpty();
    return isInputControl(w) || qobject_cast<const QMenuBar *>(w);
}

QString describe(const QWidget *w)
{
    if (!w->objectName().isEmpty() && !isQtInternal(w))
        return w->objectName();
    const QString text = shownText(w);
    const QString kind = QString::fromLatin1(w->metaObject()->className());
    return text.isEmpty() ? kind : QStringLiteral("%1 \"%2\"").arg(kind, text);
}

bool isPage(const QWidget *w) { return qobject_cast<const QStackedWidget *>(w->parentWidget()) != nullptr; }

// The tab or page `w` is on, outermost first: "Tab > Inner tab"; empty on the window itself.
QString pageOf(const QWidget *w, const QWidget *window)
{
    QStringList pages;
    for (const QWidget *p = w; p && p != window; p = p->parentWidget()) {
        if (!isPage(p))
            continue;
        auto *stack = static_cast<const QStackedWidget *>(p->parentWidget());
        const int index = stack->indexOf(const_cast<QWidget *>(p));
        if (auto *tabs = qobject_cast<const QTabWidget *>(stack->parentWidget()))
            pages.prepend(stripped(tabs->tabText(index)));
        else
            pages.prepend(p->objectName().isEmpty() ? QStringLiteral("page %1").arg(index + 1) : p->objectName());
    }
    return pages.join(QStringLiteral(" > "));
}

QString located(const QWidget *w, const QWidget *window)
{
    const QString page = pageOf(w, window);
    return page.isEmpty() ? describe(w) : QStringLiteral("[%1] %2").arg(page, describe(w));
}

bool isScrolledContents(const QWidget *w)
{
    const QWidget *viewport = w->parentWidget();
    auto *area = viewport ? qobject_cast<const QScrollArea *>(viewport->parentWidget()) : nullptr;
    return area && area->viewport() == viewport && area->widget() == w;
}

// What of `w` shows inside all the widgets holding it, in `top`'s coordinates.
QRect shownRect(const QWidget *w, const QWidget *top)
{
    QRect shown = w->rect();
    for (const QWidget *child = w; child != top && child->parentWidget(); child = child->parentWidget())
        shown = shown.translated(child->pos()) & child->parentWidget()->rect();
    return shown;
}

// The first widget holding `w` that cuts part of it off; null when all of it lies inside
// `top`. A control inside a scroll area's contents counts as inside wherever it lies in
// those contents, as the user scrolls it into view.
const QWidget *clipper(const QWidget *w, const QWidget *top)
{
    QRect shown = w->rect();
    for (const QWidget *child = w; child != top && child->parentWidget(); child = child->parentWidget()) {
        const QWidget *parent = child->parentWidget();
        const QRect moved = shown.translated(child->pos());
        shown = moved & parent->rect();
        if (shown != moved)
            return parent;
        if (isScrolledContents(parent))
            return nullptr;
    }
    return nullptr;
}

bool isAncestor(const QWidget *maybe, const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (p == maybe)
            return true;
    return false;
}

enum class Presence {
    Shown,
    OtherPage, // on a page that is not showing: checked with its page
    OnPurpose, // hidden by the window's code
    NeverShown // hidden without anyone hiding it: added after its window showed, never shown
};

Presence presence(const QWidget *w, const QWidget *window, const QWidget **culprit)
{
    for (const QWidget *p = w; p && p != window; p = p->parentWidget()) {
        if (p->property(HiddenOnPurposeProperty).toBool())
            return Presence::OnPurpose;
        if (!p->isHidden())
            continue;
        if (isPage(p))
            return Presence::OtherPage;
        if (p->testAttribute(Qt::WA_WState_ExplicitShowHide))
            return Presence::OnPurpose;
        *culprit = p;
        return Presence::NeverShown;
    }
    return Presence::Shown;
}

void collect(QWidget *w, QWidget *window, QList<QWidget *> *out)
{
    for (QObject *o : w->children()) {
        auto *child = qobject_cast<QWidget *>(o);
        if (!child || child->isWindow())
            continue;
        if (!isQtInternal(child) || qobject_cast<const QTabBar *>(child))
            out->append(child);
        if (!isWhole(child))
            collect(child, window, out);
    }
}

// The faults of the window as it shows now.
QStringList faultsNow(QWidget *window)
{
    if (!window->isVisible())
        return {QStringLiteral("%1 is not shown").arg(describe(window))};
    QList<QWidget *> widgets;
    collect(window, window, &widgets);

    QStringList faults;
    QList<std::pair<QWidget *, QRect>> texts;
    for (QWidget *w : std::as_const(widgets)) {
        const QWidget *culprit = nullptr;
        const Presence where = presence(w, window, &culprit);
        if (where == Presence::OtherPage || where == Presence::OnPurpose)
            continue;
        const bool input = isInputControl(w) && w->isEnabled();
        if (where == Presence::NeverShown) {
            if (input)
                faults.append(culprit == w ? QStringLiteral("%1 is never shown").arg(located(w, window))
                                           : QStringLiteral("%1 is never shown: %2 holding it is hidden")
                                                 .arg(located(w, window), describe(culprit)));
            continue;
        }
        if (w->width() <= 0 || w->height() <= 0) {
            if (input)
                faults.append(QStringLiteral("%1 has no size (%2x%3)").arg(located(w, window)).arg(w->width()).arg(w->height()));
            continue;
        }
        if (input) {
            if (const QWidget *clippedBy = clipper(w, window)) {
                const QRect shown = shownRect(w, window);
                faults.append(QStringLiteral("%1 lies outside %2 (%3 of its %4x%5 shown)")
                                  .arg(located(w, window), describe(clippedBy),
                                       shown.isEmpty() ? QStringLiteral("nothing")
                                                       : QStringLiteral("%1x%2").arg(shown.width()).arg(shown.height()))
                                  .arg(w->width())
                                  .arg(w->height()));
            }
        }
        if (showsText(w)) {
            const QRect shown = shownRect(w, window);
            if (!shown.isEmpty())
                texts.append({w, shown});
        }
    }
    for (int i = 0; i < texts.size(); ++i) {
        for (int j = i + 1; j < texts.size(); ++j) {
            QWidget *a = texts[i].first;
            QWidget *b = texts[j].first;
            if (isAncestor(a, b) || isAncestor(b, a))
                continue;
            const QRect common = texts[i].second & texts[j].second;
            if (common.width() > EdgePixels && common.height() > EdgePixels)
                faults.append(QStringLiteral("%1 and %2 cover each other (%3x%4 at %5,%6)")
                                  .arg(located(a, window), located(b, window))
                                  .arg(common.width())
                                  .arg(common.height())
                                  .arg(common.x())
                                  .arg(common.y()));
        }
    }
    return faults;
}

// The page boxes a user can switch, with the pages a user can reach.
QList<QStackedWidget *> pageBoxes(QWidget *window)
{
    QList<QStackedWidget *> boxes;
    for (QStackedWidget *stack : window->findChildren<QStackedWidget *>()) {
        if (stack->window() != window)
            continue;
        bool insideControl = false;
        for (QWidget *p = stack->parentWidget(); p && p != window; p = p->parentWidget())
            insideControl = insideControl || isWhole(p);
        if (!insideControl)
            boxes.append(stack);
    }
    return boxes;
}

bool reachable(QStackedWidget *stack, int index)
{
    if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget()))
        return tabs->isTabEnabled(index) && tabs->isTabVisible(index);
    return true;
}

void showPage(QStackedWidget *stack, int index)
{
    if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget()))
        tabs->setCurrentIndex(index);
    else
        stack->setCurrentIndex(index);
}

// Shows `page` as a user would reach it: each page box holding it turned to it, outermost first.
void turnTo(QWidget *page, QWidget *window)
{
    QList<std::pair<QStackedWidget *, int>> turns;
    for (QWidget *p = page; p && p != window; p = p->parentWidget())
        if (isPage(p)) {
            auto *stack = static_cast<QStackedWidget *>(p->parentWidget());
            turns.prepend({stack, stack->indexOf(p)});
        }
    for (const auto &[stack, index] : turns)
        if (stack->currentIndex() != index)
            showPage(stack, index);
}

void appendNew(QStringList *to, const QStringList &faults)
{
    for (const QString &f : faults)
        if (!to->contains(f))
            to->append(f);
}

bool isQtDialog(const QWidget *w)
{
    return qobject_cast<const QFileDialog *>(w) || qobject_cast<const QMessageBox *>(w)
           || qobject_cast<const QInputDialog *>(w) || qobject_cast<const QColorDialog *>(w)
           || qobject_cast<const QFontDialog *>(w) || QByteArray(w->metaObject()->className()).startsWith("QPrint")
           || QByteArray(w->metaObject()->className()).startsWith("QPageSetup");
}

// The kinds of focusable control a key is pressed on, in the order they are given the
// focus: a key on a button may click it, so buttons come last.
enum class ControlKind {
    Grid,
    List,
    TextBox,
    ComboBox,
    CheckBox,
    Button
};

std::optional<ControlKind> kindOf(const QWidget *w)
{
    if (qobject_cast<const QTableView *>(w))
        return ControlKind::Grid;
    if (qobject_cast<const QAbstractItemView *>(w))
        return ControlKind::List;
    if (qobject_cast<const QLineEdit *>(w) || qobject_cast<const QTextEdit *>(w)
        || qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w))
        return ControlKind::TextBox;
    if (qobject_cast<const QComboBox *>(w))
        return ControlKind::ComboBox;
    if (qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w))
        return ControlKind::CheckBox;
    if (qobject_cast<const QAbstractButton *>(w))
        return ControlKind::Button;
    return std::nullopt;
}

QString kindName(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Grid: return QStringLiteral("grid");
    case ControlKind::List: return QStringLiteral("list");
    case ControlKind::TextBox: return QStringLiteral("text box");
    case ControlKind::ComboBox: return QStringLiteral("combo box");
    case ControlKind::CheckBox: return QStringLiteral("check box");
    case ControlKind::Button: return QStringLiteral("button");
    }
    return {};
}

// The keys of `window`'s own shortcuts and actions, each once.
QList<QKeySequence> shortcutKeysOf(QWidget *window)
{
    QList<QKeySequence> keys;
    const auto add = [&keys](const QKeySequence &key) {
        if (!key.isEmpty() && !keys.contains(key))
            keys.append(key);
    };
    for (QShortcut *shortcut : window->findChildren<QShortcut *>()) {
        auto *owner = qobject_cast<QWidget *>(shortcut->parent());
        if (owner && owner->window() == window && shortcut->isEnabled())
            for (const QKeySequence &key : shortcut->keys())
                add(key);
    }
    for (QAction *action : window->findChildren<QAction *>())
        if (action->isEnabled())
            for (const QKeySequence &key : action->shortcuts())
                add(key);
    return keys;
}

// Watches the presses of one key: a press that makes the same key come back again and again
// (a handler that passes the key on to a control that hands it back to the handler) is a key
// loop, which would end in a stack overflow. The loop is broken by swallowing the key.
class KeyLoopGuard : public QObject
{
public:
    explicit KeyLoopGuard(QKeyCombination key)
        : m_key(key)
    {
        qApp->installEventFilter(this);
    }
    ~KeyLoopGuard() override { qApp->removeEventFilter(this); }
    bool looped() const { return m_looped; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return QObject::eventFilter(watched, event);
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->keyCombination() != m_key)
            return false;
        // One press reaches the focused control and its parents as one event; each new event
        // of the same key is the key coming round again.
        if (event != m_last) {
            m_last = event;
            ++m_rounds;
        }
        if (m_rounds <= MaxRounds)
            return false;
        m_looped = true;
        event->accept();
        return true;
    }

private:
    // A press, the shortcut it may start and a key passed on to one control: a few rounds.
    static constexpr int MaxRounds = 16;
    QKeyCombination m_key;
    const QEvent *m_last = nullptr;
    int m_rounds = 0;
    bool m_looped = false;
};

QString commandName(const QObject *command, const QString &text)
{
    return command->objectName().isEmpty() ? stripped(text) : command->objectName();
}

// Answers every message with the button that changes nothing, and writes it down.
class DecliningPrompt : public Prompt
{
public:
    explicit DecliningPrompt(QStringList *shown)
        : m_shown(shown), m_before(InstalledPrompt())
    {
        Prompt::setInstance(this);
    }
    ~DecliningPrompt() override { Prompt::setInstance(m_before); }

    Answer message(const QString &text, Buttons buttons, Icon, const QString &) override
    {
        m_shown->append(text);
        return DecliningAnswer(buttons);
    }
    QString input(const QString &prompt, const QString &, const QString &, bool *ok) override
    {
        m_shown->append(prompt);
        if (ok)
            *ok = false;
        return {};
    }
    void beep() override {}
    void setBusy(bool) override {}

private:
    QStringList *m_shown;
    Prompt *m_before;
};

struct Command
{
    QString name;
    std::function<bool()> usable;
    std::function<void()> give;
};

void addActions(const QList<QAction *> &actions, QList<Command> *out, QSet<QAction *> *seen)
{
    for (QAction *action : actions) {
        if (action->isSeparator() || seen->contains(action))
            continue;
        seen->insert(action);
        if (QMenu *menu = action->menu()) {
            emit menu->aboutToShow(); // menus that fill or enable their items as they open
            addActions(menu->actions(), out, seen);
            continue;
        }
        QPointer<QAction> guarded(action);
        out->append({commandName(action, action->text()),
                     [guarded] { return guarded && guarded->isEnabled() && guarded->isVisible(); },
                     [guarded] {
                         if (guarded)
                             guarded->trigger();
                     }});
    }
}

QList<Command> commandsOf(QWidget *window)
{
    QList<Command> out;
    QSet<QAction *> seen;
    if (auto *main = qobject_cast<QMainWindow *>(window); main && main->menuWidget())
        if (auto *bar = qobject_cast<QMenuBar *>(main->menuWidget()))
            addActions(bar->actions(), &out, &seen);
    for (QMenuBar *bar : window->findChildren<QMenuBar *>())
        addActions(bar->actions(), &out, &seen);
    for (QToolBar *bar : window->findChildren<QToolBar *>())
        if (bar->window() == window)
            addActions(bar->actions(), &out, &seen);
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (button->window() != window || isQtInternal(button) || button->isCheckable())
            continue;
        bool ofToolBarOrControl = false;
        for (QWidget *p = button->parentWidget(); p && p != window; p = p->parentWidget())
            ofToolBarOrControl = ofToolBarOrControl || qobject_cast<QToolBar *>(p) || isWhole(p);
        if (ofToolBarOrControl)
            continue;
        QPointer<QAbstractButton> guarded(button);
        out.append({commandName(button, button->text()),
                    [guarded, window] {
                        const QWidget *culprit = nullptr;
                        return guarded && guarded->isEnabled() && guarded->isVisible()
                               && presence(guarded, window, &culprit) == Presence::Shown;
                    },
                    [guarded] {
                        if (guarded)
                            guarded->click();
                    }});
    }
    return out;
}

QString windowName(const QWidget *w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

class Walker
{
public:
    Walker(const WalkOptions &options, WalkReport *report)
        : m_options(options), m_report(report)
    {
    }

    void walk(QWidget *window, const QString &path, int depth)
    {
        for (const QString &fault : WindowFaultsAtBothSizes(window))
            m_report->faults.append(QStringLiteral("%1: %2").arg(path, fault));
        const QByteArray kind = window->metaObject()->className();
        QPointer<QWidget> guarded(window);
        if (depth < m_options.depth && !m_walked.contains(kind)) {
            m_walked.insert(kind);
            for (const Command &command : commandsOf(window)) {
                if (!guarded || !guarded->isVisible())
                    break;
                if (m_options.skip.contains(command.name) || !command.usable())
                    continue;
                give(command, guarded, path + QStringLiteral(" > ") + command.name, depth, true);
                if (!guarded || !guarded->isVisible()) {
                    m_report->closedBy.append(path + QStringLiteral(" > ") + command.name);
                    break;
                }
            }
        }
        if (guarded && guarded->isVisible() && !m_keyed.contains(kind)) {
            m_keyed.insert(kind);
            pressKeys(guarded, path, depth);
        }
    }

private:
    // Gives `command`; the windows it opens are walked when `walkOpened`, else only closed.
    void give(const Command &command, QWidget *window, const QString &path, int depth, bool walkOpened)
    {
        QSet<QWidget *> before;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                before.insert(w);
        QPointer<QWidget> modalBefore = QApplication::activeModalWidget();

        // A window the command opens with exec() is dealt with from inside its own loop.
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || modal == modalBefore || !modal->isVisible() || before.contains(modal))
                return;
            watch.stop();
            visit(modal, path, depth, walkOpened);
        });
        watch.start();
        command.give();
        watch.stop();
        QCoreApplication::processEvents();

        // Closing one window may take others with it.
        QList<QPointer<QWidget>> windows;
        for (QWidget *w : QApplication::topLevelWidgets())
            windows.append(w);
        for (const QPointer<QWidget> &w : std::as_const(windows)) {
            if (!w || !w->isVisible() || before.contains(w) || w == window || qobject_cast<QMenu *>(w.data())
                || w->windowType() == Qt::ToolTip || w->windowType() == Qt::Popup)
                continue;
            visit(w, path, depth, walkOpened);
        }
    }

    void visit(QWidget *opened, const QString &path, int depth, bool walkOpened)
    {
        QPointer<QWidget> guarded(opened);
        if (walkOpened && !isQtDialog(opened)) {
            const QString here = path + QStringLiteral(" > ") + windowName(opened);
            m_report->opened.append(here);
            walk(opened, here, depth + 1);
        }
        close(guarded);
    }

    // Presses each shortcut key of `window` with the focus on one control of each kind the
    // window holds, on whichever of its pages and tabs that control is, as a user may press
    // a key wherever the focus is; Esc, which commonly closes the window, after all others.
    // The windows a key opens are closed again unchecked (their commands open them, too).
    void pressKeys(QWidget *window, const QString &path, int depth)
    {
        QList<QKeySequence> keys;
        for (const QKeySequence &key : shortcutKeysOf(window))
            if (!m_options.skip.contains(key.toString(QKeySequence::PortableText)))
                keys.append(key);
        const QKeySequence escape(Qt::Key_Escape);
        const bool closes = keys.removeAll(escape) > 0;
        QPointer<QWidget> guarded(window);
        for (const QList<QKeySequence> &round : {keys, closes ? QList<QKeySequence>{escape} : QList<QKeySequence>{}}) {
            if (round.isEmpty() || !guarded || !guarded->isVisible())
                continue;
            QSet<int> done; // the kinds of control given the focus
            // Keys on the controls showing now; false once the window has gone.
            const auto pressOnView = [&]() -> bool {
                if (!guarded)
                    return false;
                QList<QWidget *> widgets;
                collect(window, window, &widgets);
                // A key may rebuild the window's pages: the controls are watched for going.
                QList<std::pair<ControlKind, QPointer<QWidget>>> controls;
                for (QWidget *w : std::as_const(widgets))
                    if (const std::optional<ControlKind> kind = kindOf(w))
                        controls.append({*kind, w});
                std::stable_sort(controls.begin(), controls.end(),
                                 [](const auto &a, const auto &b) { return a.first < b.first; });
                for (const auto &[kind, control] : std::as_const(controls)) {
                    if (!control || done.contains(int(kind)) || !control->isVisible() || !control->isEnabled()
                        || control->focusPolicy() == Qt::NoFocus)
                        continue;
                    done.insert(int(kind));
                    const QPointer<QWidget> target = control;
                    const QString described = describe(control);
                    for (const QKeySequence &key : round) {
                        if (!target)
                            break;
                        const QString name = QStringLiteral("%1 on %2 %3")
                                                 .arg(key.toString(QKeySequence::PortableText), kindName(kind), described);
                        press(guarded, target, key[0], path + QStringLiteral(" > ") + name, depth);
                        if (!guarded || !guarded->isVisible()) {
                            m_report->closedBy.append(path + QStringLiteral(" > ") + name);
                            return false;
                        }
                    }
                }
                return true;
            };
            controlsOnEveryPage(window, pressOnView);
        }
    }

    // Runs `step` on `window` as it shows now, then on each page of its page boxes and each
    // tab of its own tab strips, until `step` says the window has gone; the pages showing
    // before are put back.
    static void controlsOnEveryPage(QWidget *window, const std::function<bool()> &step)
    {
        QPointer<QWidget> guarded(window);
        if (!step())
            return;
        QList<std::pair<QPointer<QStackedWidget>, QPointer<QWidget>>> showing;
        for (QStackedWidget *stack : pageBoxes(window))
            showing.append({stack, stack->currentWidget()});
        for (const auto &[stack, shown] : std::as_const(showing)) {
            for (int i = 0; stack && i < stack->count(); ++i) {
                if (stack->widget(i) == shown || !reachable(stack, i))
                    continue;
                turnTo(stack->widget(i), window);
                if (!step() || !guarded)
                    return;
            }
        }
        for (const auto &[stack, shown] : std::as_const(showing))
            if (stack && shown)
                turnTo(shown, window);
        for (QTabBar *strip : window->findChildren<QTabBar *>()) {
            const QWidget *culprit = nullptr;
            if (strip->window() != window || qobject_cast<QTabWidget *>(strip->parentWidget())
                || presence(strip, window, &culprit) != Presence::Shown)
                continue;
            QPointer<QTabBar> guardedStrip(strip);
            const int before = strip->currentIndex();
            for (int i = 0; guardedStrip && i < strip->count(); ++i) {
                if (i == before || !strip->isTabEnabled(i) || !strip->isTabVisible(i))
                    continue;
                strip->setCurrentIndex(i);
                QCoreApplication::processEvents();
                if (!step() || !guarded)
                    return;
            }
            if (guardedStrip)
                strip->setCurrentIndex(before);
            QCoreApplication::processEvents();
        }
    }

    // One press of `key` with the focus on `control`, in `window` made the active window.
    void press(QWidget *window, QWidget *control, QKeyCombination key, const QString &path, int depth)
    {
        if (QApplication::activeWindow() != window) {
            window->activateWindow();
            if (!QTest::qWaitForWindowActive(window, 2000)) {
                m_report->faults.append(QStringLiteral("%1: the window cannot be made active").arg(path));
                return;
            }
        }
        control->setFocus(Qt::TabFocusReason);
        QPointer<QWidget> target(control);
        KeyLoopGuard guard(key);
        give({path,
              [] { return true; },
              [target, key] {
                  if (target)
                      QTest::keyClick(target, key.key(), key.keyboardModifiers());
              }},
             window, path, depth, false);
        // A list the key dropped down is closed again, as the user would.
        for (int open = 0; QApplication::activePopupWidget() && open < 8; ++open)
            QApplication::activePopupWidget()->close();
        if (guard.looped())
            m_report->faults.append(QStringLiteral("%1: the key comes round to the window again and again (a key loop)").arg(path));
    }

    static void close(const QPointer<QWidget> &w)
    {
        if (!w)
            return;
        if (auto *dialog = qobject_cast<QDialog *>(w.data()))
            dialog->reject();
        else
            w->close();
        if (w && w->isVisible())
            w->hide();
        QCoreApplication::processEvents();
    }

    const WalkOptions &m_options;
    WalkReport *m_report;
    QSet<QByteArray> m_walked;
    QSet<QByteArray> m_keyed; // the kinds of window whose keys were pressed
};

} // namespace

QString ControlFault(const QWidget *control)
{
    if (!control)
        return QStringLiteral("no such control");
    const QWidget *window = control->window();
    const QString name = located(control, window);
    if (!control->isVisible())
        return QStringLiteral("%1 is not visible").arg(name);
    if (!control->isEnabled())
        return QStringLiteral("%1 is disabled").arg(name);
    if (control->width() <= 0 || control->height() <= 0)
        return QStringLiteral("%1 has no size").arg(name);
    if (shownRect(control, window).size() != control->size()) {
        // Here a scroll area's contents count only as far as they show: the user scrolls first.
        const QWidget *clippedBy = control->parentWidget();
        for (const QWidget *p = control; p != window && p->parentWidget(); p = p->parentWidget())
            if (shownRect(control, p->parentWidget()).size() != control->size()) {
                clippedBy = p->parentWidget();
                break;
            }
        return QStringLiteral("%1 is not wholly inside %2").arg(name, describe(clippedBy));
    }
    return {};
}

QStringList WindowFaults(QWidget *window)
{
    QStringList faults = faultsNow(window);
    QSet<QString> seenOnTabs;
    const QList<QStackedWidget *> boxes = pageBoxes(window);
    QList<QPointer<QWidget>> showing;
    for (QStackedWidget *stack : boxes)
        showing.append(stack->currentWidget());
    for (QStackedWidget *stack : boxes) {
        for (int i = 0; i < stack->count(); ++i) {
            QWidget *page = stack->widget(i);
            if (page == stack->currentWidget() || !reachable(stack, i))
                continue;
            turnTo(page, window);
            // A page hidden by the window's code (its box or tab) is not a page a user sees.
            const QWidget *culprit = nullptr;
            if (presence(page, window, &culprit) == Presence::OnPurpose)
                continue;
            appendNew(&faults, faultsNow(window));
        }
    }
    for (const QPointer<QWidget> &page : std::as_const(showing))
        if (page)
            turnTo(page, window);

    // Tab strips of their own, whose pages the window's code shows as a tab is clicked.
    for (QTabBar *strip : window->findChildren<QTabBar *>()) {
        const QWidget *culprit = nullptr;
        if (strip->window() != window || qobject_cast<QTabWidget *>(strip->parentWidget())
            || presence(strip, window, &culprit) != Presence::Shown)
            continue;
        const int before = strip->currentIndex();
        for (int i = 0; i < strip->count(); ++i) {
            if (i == before || !strip->isTabEnabled(i) || !strip->isTabVisible(i))
                continue;
            strip->setCurrentIndex(i);
            QCoreApplication::processEvents();
            for (const QString &fault : faultsNow(window))
                if (!faults.contains(fault) && !seenOnTabs.contains(fault)) {
                    seenOnTabs.insert(fault);
                    faults.append(QStringLiteral("tab %1: %2").arg(stripped(strip->tabText(i)), fault));
                }
        }
        strip->setCurrentIndex(before);
        QCoreApplication::processEvents();
    }
    return faults;
}

QStringList WindowFaultsAtBothSizes(QWidget *window)
{
    QStringList faults = WindowFaults(window);
    const QSize given = window->size();
    QSize least = window->minimumSize();
    if (least.isEmpty())
        least = window->minimumSizeHint();
    if (least.isValid() && !least.isEmpty() && least != given) {
        window->resize(least);
        QCoreApplication::processEvents();
        for (const QString &fault : WindowFaults(window)) {
            const QString atLeast = QStringLiteral("at least size %1x%2: %3").arg(least.width()).arg(least.height()).arg(fault);
            if (!faults.contains(fault))
                faults.append(atLeast);
        }
        window->resize(given);
        QCoreApplication::processEvents();
    }
    return faults;
}

WalkReport WalkWindow(QWidget *window, const WalkOptions &options)
{
    WalkReport report;
    DecliningPrompt prompt(&report.prompts);
    Walker(options, &report).walk(window, windowName(window), 0);
    return report;
}

QString OpenAfterTheEnd()
{
    return dbMain() && dbMain()->isOpen() ? QStringLiteral("the database") : QString();
}

} // namespace WindowCheck
