#include "WindowValues.h"

#include "HeldValues.h"
#include "Translate.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QBoxLayout>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextEdit>

#include <map>
#include <memory>
#include <utility>

namespace {

const char DialogNamedRecord[] = "deskoraDialogNamedRecord";

// A control whose value a person sets, outside any other such control (a combo box's line
// edit is the combo box's) and outside a grid or list (whose cell editors their grid holds).
bool setsFieldValue(const QWidget *w)
{
    if (const auto *edit = qobject_cast<const QLineEdit *>(w))
        return !edit->isReadOnly();
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(w))
        return !spin->isReadOnly();
    if (const auto *text = qobject_cast<const QTextEdit *>(w))
        return !text->isReadOnly();
    if (const auto *text = qobject_cast<const QPlainTextEdit *>(w))
        return !text->isReadOnly();
    if (qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w))
        return true;
    if (qobject_cast<const QAbstractSlider *>(w))
        return !qobject_cast<const QScrollBar *>(w);
    if (qobject_cast<const QComboBox *>(w) || qobject_cast<const QCalendarWidget *>(w))
        return true;
    if (const auto *list = qobject_cast<const QListWidget *>(w)) {
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->flags() & Qt::ItemIsUserCheckable)
                return true;
        }
    }
    return false;
}

bool isDialogField(const QWidget *w, const QWidget *window)
{
    if (w->window() != window || !setsFieldValue(w))
        return false;
    for (const QWidget *above = w->parentWidget(); above && above != window; above = above->parentWidget()) {
        if (setsFieldValue(above) || qobject_cast<const QAbstractItemView *>(above))
            return false;
    }
    return true;
}

QString fieldValue(const QWidget *w)
{
    if (const auto *edit = qobject_cast<const QLineEdit *>(w))
        return edit->text();
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(w))
        return spin->text();
    if (const auto *text = qobject_cast<const QTextEdit *>(w))
        return text->toPlainText();
    if (const auto *text = qobject_cast<const QPlainTextEdit *>(w))
        return text->toPlainText();
    if (const auto *box = qobject_cast<const QCheckBox *>(w))
        return box->checkState() == Qt::Checked     ? Translate(QStringLiteral("ticked"))
               : box->checkState() == Qt::Unchecked ? Translate(QStringLiteral("clear"))
                                                    : Translate(QStringLiteral("grayed"));
    if (const auto *radio = qobject_cast<const QRadioButton *>(w))
        return radio->isChecked() ? Translate(QStringLiteral("chosen")) : Translate(QStringLiteral("not chosen"));
    if (const auto *slider = qobject_cast<const QAbstractSlider *>(w))
        return QString::number(slider->value());
    if (const auto *combo = qobject_cast<const QComboBox *>(w))
        return combo->currentText();
    if (const auto *calendar = qobject_cast<const QCalendarWidget *>(w))
        return QLocale().toString(calendar->selectedDate(), QLocale::ShortFormat);
    if (const auto *list = qobject_cast<const QListWidget *>(w)) {
        QStringList ticked;
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->checkState() == Qt::Checked)
                ticked.append(list->item(i)->text());
        }
        return ticked.join(QStringLiteral(", "));
    }
    return QString();
}

// A secret (a code, a password) is named, never shown.
bool isSecretField(const QWidget *w)
{
    const auto *edit = qobject_cast<const QLineEdit *>(w);
    return edit && edit->echoMode() != QLineEdit::Normal;
}

QString plainCaption(QString caption)
{
    caption.remove(QLatin1Char('&'));
    caption = caption.simplified();
    while (caption.endsWith(QLatin1Char(':')))
        caption.chop(1);
    return caption;
}

QString labelTextOf(const QLayoutItem *item)
{
    const auto *label = item ? qobject_cast<const QLabel *>(item->widget()) : nullptr;
    return label ? plainCaption(label->text()) : QString();
}

// The caption a layout gives `w`: a form's label, the label before it in a row or a column,
// the label left of it or above it in a grid. `layout` is searched with its nested layouts.
QString captionInLayout(const QLayout *layout, const QWidget *w)
{
    if (!layout)
        return QString();
    if (const auto *form = qobject_cast<const QFormLayout *>(layout)) {
        if (const auto *label = qobject_cast<const QLabel *>(form->labelForField(const_cast<QWidget *>(w))))
            return plainCaption(label->text());
    }
    const int at = layout->indexOf(w);
    if (at >= 0) {
        if (const auto *grid = qobject_cast<const QGridLayout *>(layout)) {
            int row = 0, column = 0, rows = 0, columns = 0;
            grid->getItemPosition(at, &row, &column, &rows, &columns);
            for (const auto &[r, c] : {std::pair{row, column - 1}, std::pair{row - 1, column}}) {
                if (r >= 0 && c >= 0) {
                    if (const QString text = labelTextOf(grid->itemAtPosition(r, c)); !text.isEmpty())
                        return text;
                }
            }
        } else if (at > 0) {
            return labelTextOf(layout->itemAt(at - 1));
        }
        return QString();
    }
    for (int i = 0; i < layout->count(); ++i) {
        if (const QString text = captionInLayout(layout->itemAt(i)->layout(), w); !text.isEmpty())
            return text;
    }
    return QString();
}

// The caption a person knows the field by.
QString fieldCaption(const QWidget *w, const QWidget *window)
{
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        if (label->buddy() == w)
            return plainCaption(label->text());
    }
    if (const auto *button = qobject_cast<const QAbstractButton *>(w); button && !plainCaption(button->text()).isEmpty())
        return plainCaption(button->text());
    for (const QWidget *in = w; in && in != window; in = in->parentWidget()) {
        if (const QString text = captionInLayout(in->parentWidget() ? in->parentWidget()->layout() : nullptr, in);
            !text.isEmpty())
            return text;
        if (const auto *group = qobject_cast<const QGroupBox *>(in->parentWidget()); group && !plainCaption(group->title()).isEmpty())
            return plainCaption(group->title());
    }
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// One dialog watched from a person's first key or click in it.
struct WatchedDialog
{
    explicit WatchedDialog(QWidget *window)
        : held(window)
    {
        held.setLeft(Translate(QStringLiteral("Only the window's own OK or command takes them.")));
    }

    ~WatchedDialog() { QObject::disconnect(gone); }
    WatchedDialog(const WatchedDialog &) = delete;
    WatchedDialog &operator=(const WatchedDialog &) = delete;

    HeldValues::Holder held;
    QHash<const QWidget *, QString> before; // each field's value as the person began
    bool refreshQueued = false;
    QMetaObject::Connection gone; // the dialog's destruction forgets it
};

class DialogWatch : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::Wheel:
        case QEvent::InputMethod:
        case QEvent::TouchEnd:
            if (watched->isWidgetType())
                acted(static_cast<QWidget *>(watched));
            break;
        case QEvent::Hide:
            // Out of sight, the dialog holds nothing: its OK took the values, or Cancel left
            // them. (Minimised by the window system, it still holds them.)
            if (watched->isWidgetType() && !event->spontaneous())
                m_windows.erase(static_cast<QWidget *>(watched));
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // The dialog a key or click in `w` belongs to (a combo box's list belongs to its own);
    // nullptr when it is not watched.
    static QWidget *dialogOf(QWidget *w)
    {
        QWidget *window = w->window();
        while (window->windowType() == Qt::Popup && window->parentWidget())
            window = window->parentWidget()->window();
        if (!qobject_cast<QDialog *>(window) || qobject_cast<QMessageBox *>(window) || qobject_cast<QFileDialog *>(window))
            return nullptr;
        return window;
    }

    void acted(QWidget *w)
    {
        QWidget *window = dialogOf(w);
        if (!window || !window->isVisible())
            return;
        auto found = m_windows.find(window);
        if (found == m_windows.end()) {
            // The values as the person begins, before this key or click acts.
            auto watched = std::make_unique<WatchedDialog>(window);
            for (const QWidget *field : window->findChildren<QWidget *>()) {
                if (isDialogField(field, window))
                    watched->before.insert(field, fieldValue(field));
            }
            watched->gone = connect(window, &QObject::destroyed, this, [this, window] { m_windows.erase(window); });
            found = m_windows.emplace(window, std::move(watched)).first;
        }
        WatchedDialog &watched = *found->second;
        if (watched.refreshQueued)
            return;
        watched.refreshQueued = true;
        // Once the key or click has acted, and what it set off with it.
        QMetaObject::invokeMethod(
            this, [this, guarded = QPointer<QWidget>(window)] { refresh(guarded); }, Qt::QueuedConnection);
    }

    void refresh(QWidget *window)
    {
        const auto found = window ? m_windows.find(window) : m_windows.end();
        if (found == m_windows.end())
            return;
        WatchedDialog &watched = *found->second;
        watched.refreshQueued = false;
        QStringList values;
        for (const QWidget *field : window->findChildren<QWidget *>()) {
            if (!isDialogField(field, window))
                continue;
            const QString now = fieldValue(field);
            // A field that came after the person began starts from its first value.
            const auto before = watched.before.constFind(field);
            if (before == watched.before.cend()) {
                watched.before.insert(field, now);
                continue;
            }
            if (now == *before)
                continue;
            const QString shown = isSecretField(field) ? Translate(QStringLiteral("(typed, not shown)"))
                                                       : QLatin1Char('"') + now + QLatin1Char('"');
            values.append(fieldCaption(field, window) + QLatin1Char(' ') + shown);
        }
        const QString title = window->windowTitle().isEmpty() ? window->objectName() : window->windowTitle();
        QString where = Translate(QStringLiteral("the window \"%1\"")).arg(title);
        if (const QString record = window->property(DialogNamedRecord).toString(); !record.isEmpty())
            where += QStringLiteral(" (") + record + QLatin1Char(')');
        watched.held.hold(where, values);
    }

    std::map<const QWidget *, std::unique_ptr<WatchedDialog>> m_windows;
};

} // namespace

namespace WindowValues {

void install()
{
    // Owned by the application object; the guard notices when that is gone (tests make more than one).
    static QPointer<DialogWatch> watch;
    if (!watch) {
        watch = new DialogWatch(qApp);
        qApp->installEventFilter(watch);
    }
}

void nameRecord(QWidget *window, const QString &record)
{
    window->setProperty(DialogNamedRecord, record);
}

} // namespace WindowValues
