#include "TranslateForm.h"

#include "Translate.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTabBar>
#include <QToolBar>
#include <QWidget>

namespace {

// Qt's own tool tip of an action that has none set: its text without mnemonics or an ellipsis.
QString defaultToolTip(const QString &text)
{
    QString tip = text;
    tip.remove(QLatin1String("..."));
    for (int i = 0; i < tip.size(); ++i) {
        if (tip.at(i) == QLatin1Char('&'))
            tip.remove(i, 1); // "&&" keeps the second ampersand
    }
    return tip.trimmed();
}

// The parts of a composite control (the buttons of a calendar, the line edit of a spin box,
// the tool buttons a toolbar makes for its actions) are not controls of the window.
bool insideCompositeControl(const QWidget *widget, const QWidget *form)
{
    for (const QWidget *p = widget->parentWidget(); p && p != form; p = p->parentWidget()) {
        if (qobject_cast<const QAbstractSpinBox *>(p) || qobject_cast<const QComboBox *>(p)
            || qobject_cast<const QCalendarWidget *>(p) || qobject_cast<const QAbstractItemView *>(p)
            || qobject_cast<const QToolBar *>(p) || qobject_cast<const QTabBar *>(p)
            || qobject_cast<const QLineEdit *>(p))
            return true;
    }
    return false;
}

class FormWalk
{
public:
    explicit FormWalk(QWidget *form) : m_form(form) {}

    void run()
    {
        for (QLabel *label : m_form->findChildren<QLabel *>()) {
            if (!insideCompositeControl(label, m_form) && !label->text().isEmpty())
                setIfChanged(label->text(), [label](const QString &t) { label->setText(t); });
        }
        for (QAbstractButton *button : m_form->findChildren<QAbstractButton *>()) {
            if (!insideCompositeControl(button, m_form) && !button->text().isEmpty())
                setIfChanged(button->text(), [button](const QString &t) { button->setText(t); });
        }
        for (QGroupBox *frame : m_form->findChildren<QGroupBox *>()) {
            if (!insideCompositeControl(frame, m_form))
                setIfChanged(frame->title(), [frame](const QString &t) { frame->setTitle(t); });
        }
        for (QMenuBar *bar : m_form->findChildren<QMenuBar *>())
            menuItems(bar->actions());
        for (QMenu *menu : m_form->findChildren<QMenu *>())
            menuItems(menu->actions());
        for (QTabBar *tabs : m_form->findChildren<QTabBar *>())
            tabBar(tabs);
        for (QToolBar *toolbar : m_form->findChildren<QToolBar *>())
            toolbarButtons(toolbar->actions());
    }

private:
    template<typename Setter>
    static void setIfChanged(const QString &text, Setter set)
    {
        const QString translated = Translate(text);
        if (translated != text)
            set(translated);
    }

    // An action that sits in a menu and on a toolbar is translated once: the menu gives
    // its caption, the toolbar its tool tip.
    void translateText(QAction *action)
    {
        if (action->isSeparator() || m_textDone.contains(action))
            return;
        m_textDone.insert(action);
        const QString text = action->text();
        const QString tip = action->toolTip();
        const bool ownTip = tip != defaultToolTip(text);
        setIfChanged(text, [action](const QString &t) { action->setText(t); });
        if (!ownTip)
            m_tipDone.insert(action); // follows the translated text by itself
    }

    void translateTip(QAction *action)
    {
        if (action->isSeparator() || m_tipDone.contains(action))
            return;
        m_tipDone.insert(action);
        setIfChanged(action->toolTip(), [action](const QString &t) { action->setToolTip(t); });
    }

    void menuItems(const QList<QAction *> &actions)
    {
        for (QAction *action : actions)
            translateText(action);
    }

    void toolbarButtons(const QList<QAction *> &actions)
    {
        for (QAction *action : actions) {
            translateText(action);
            translateTip(action); // nothing to do when the tip follows the text
        }
    }

    static void tabBar(QTabBar *tabs)
    {
        for (int i = 0; i < tabs->count(); ++i) {
            setIfChanged(tabs->tabText(i), [tabs, i](const QString &t) { tabs->setTabText(i, t); });
            const QString tip = tabs->tabToolTip(i);
            if (!tip.isEmpty())
                setIfChanged(tip, [tabs, i](const QString &t) { tabs->setTabToolTip(i, t); });
        }
    }

    QWidget *m_form;
    QSet<QAction *> m_textDone;
    QSet<QAction *> m_tipDone;
};

} // namespace

void TranslateForm(QWidget *form)
{
    if (!form)
        return;
    form->setWindowTitle(Translate(form->windowTitle()));
    FormWalk(form).run();
}
