#include "FieldPane.h"

#include "ErrorBox.h"
#include "ExInits.h"
#include "GuiMiscUi.h"
#include "LevelPage.h"
#include "Translate.h"
#include "Prompt.h"
#include "Shutdown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

FieldPane::FieldPane(QWidget *pageParent, QObject *parent) : RecordPane(parent), m_pageParent(pageParent) {}

FieldPane::~FieldPane()
{
    for (const Page &page : std::as_const(m_pages)) {
        // The window may have deleted its page parent, and the pages with it, first.
        if (page.widget && m_livePages.contains(page.widget))
            delete page.widget;
    }
}

QWidget *FieldPane::addPage(const QString &key, const QString &caption, const QString &toolTip, int index)
{
    auto *page = new QWidget(m_pageParent);
    page->setObjectName(QStringLiteral("picTab%1").arg(index));
    page->hide();
    m_livePages.insert(page);
    connect(page, &QObject::destroyed, this, [this, page] { m_livePages.remove(page); });
    m_pages.append({key, Translate(caption), Translate(toolTip), page});
    return page;
}

QLabel *FieldPane::captionLabel(QWidget *page, const QString &text, const QString &name)
{
    auto *label = new QLabel(text, page);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

QLineEdit *FieldPane::textBox(QWidget *page, const QString &name, int maxLength, bool selectOnFocus, bool digits)
{
    auto *box = new QLineEdit(page);
    box->setObjectName(name);
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    if (selectOnFocus)
        box->installEventFilter(this);
    // Only what the user types is filtered: a stored value that is not a number is shown as
    // it is, and written only when the user changes it.
    if (digits)
        connect(box, &QLineEdit::textEdited, box, [box] { DigitsOnly(box); });
    bind(box);
    return box;
}

QLabel *FieldPane::valueLabel(QWidget *page, const QString &name)
{
    auto *label = new QLabel(page);
    label->setObjectName(name);
    label->setFrameShape(QFrame::StyledPanel);
    label->setMinimumWidth(100);
    bind(label);
    return label;
}

void FieldPane::bind(QWidget *control, std::function<QString()> get, std::function<void(const QString &)> set)
{
    // A control may show less than it was given: a box's length limit cuts a longer stored
    // value, a list shows only its own entries. Until what it shows changes, it reads back as
    // what it was given, so that a control nobody touched never writes over the stored value.
    struct Given
    {
        bool set = false;
        QString value;
        QString shown;
    };
    auto given = std::make_shared<Given>();
    m_bindings.append({control->objectName(),
                       [get, given] {
                           const QString shown = get();
                           return given->set && shown == given->shown ? given->value : shown;
                       },
                       [get, set = std::move(set), given](const QString &text) {
                           set(text);
                           *given = {true, text, get()};
                       }});
}

void FieldPane::bind(QLineEdit *box)
{
    connect(box, &QLineEdit::textEdited, this, &FieldPane::noteEdit);
    bind(
        box, [box] { return box->text(); },
        [box](const QString &text) {
            // A text longer than the box shows its beginning, as a box the user has not entered.
            box->setText(text);
            box->setCursorPosition(0);
        });
}

void FieldPane::bind(QLabel *label)
{
    bind(
        label, [label] { return label->text(); }, [label](const QString &text) { label->setText(text); });
}

void FieldPane::bindText(QComboBox *list)
{
    connect(list, &QComboBox::currentTextChanged, this, &FieldPane::noteEdit);
    bind(
        list, [list] { return list->currentText(); }, [list](const QString &text) { list->setCurrentText(text); });
}

void FieldPane::bindPosition(QComboBox *list)
{
    connect(list, &QComboBox::currentIndexChanged, this, &FieldPane::noteEdit);
    bind(
        list, [list] { return QString::number(list->currentIndex()); },
        [list](const QString &text) { list->setCurrentIndex(text.toInt()); });
}

void FieldPane::bind(QCheckBox *box)
{
    connect(box, &QCheckBox::stateChanged, this, &FieldPane::noteEdit);
    // The grayed state stands for a set flag: that is how the pane shows it at load.
    bind(
        box,
        [box] {
            switch (box->checkState()) {
            case Qt::Checked:
                return QStringLiteral("1");
            case Qt::PartiallyChecked:
                return QStringLiteral("2");
            default:
                return QStringLiteral("0");
            }
        },
        [box](const QString &text) {
            const int value = text.toInt();
            box->setCheckState(value == 0 ? Qt::Unchecked : value == 1 ? Qt::Checked
                                                                       : Qt::PartiallyChecked);
        });
}

LevelPage *FieldPane::addLevelPage(const QString &caption, const QString &toolTip)
{
    QWidget *locator = addPage(QStringLiteral("Locator"), caption, toolTip, 5);
    m_levels = new LevelPage(locator);
    auto *layout = new QVBoxLayout(locator);
    layout->addWidget(m_levels);
    bindPosition(m_levels->levelList());
    bind(m_levels->xLabel());
    bind(m_levels->yLabel());
    connect(m_levels, &LevelPage::positionPicked, this, [this] { saveNow(QStringLiteral("Set Position")); });
    return m_levels;
}

void FieldPane::beginLoad()
{
    m_loaded = false;
    m_fields.clear();
    refreshHeld();
}

void FieldPane::showLoaded(const QString &storedLevel)
{
    if (m_levels) {
        m_levels->showStoredLevel(storedLevel);
        m_fields.remember(m_levels->levelList()->objectName(), QString::number(m_levels->levelList()->currentIndex()));
    }
    showRemembered();
    m_loaded = true;
    refreshHeld();
}

Database *FieldPane::beginSave()
{
    Database *db = dbMain();
    if (!m_loaded || !db)
        return nullptr;
    takeShown();
    return db;
}

void FieldPane::showAfterSave(const QString &storedLevel)
{
    if (m_levels && !storedLevel.isNull()) {
        m_levels->showStoredLevel(storedLevel);
        m_fields.remember(m_levels->levelList()->objectName(), QString::number(m_levels->levelList()->currentIndex()));
    }
    for (const Binding &b : std::as_const(m_bindings)) {
        if (m_fields.contains(b.name) && b.get() != m_fields.shown(b.name))
            b.set(m_fields.shown(b.name));
    }
    refreshHeld();
}

void FieldPane::saveNow(const QString &procedure)
{
    if (EndStoresNothing())
        return;
    const QString task = Translate(QStringLiteral("Save the record with its position"));
    Outcome saved = save();
    // Retry writes again; Ignore leaves what was not written on the pages for the next save.
    // While the box waits, an end at once names what the pages hold rather than save again.
    while (saved.isFailed()) {
        const HeldValues::UnderWay waiting(
            held(), Translate(QStringLiteral("The save of %1 failed: %2 Its error box was up as the program ended."))
                        .arg(procedure, DatabaseFailureCause(saved)));
        if (HandleError(FromDatabaseFailure(saved), QStringLiteral("Select Form"), procedure, task) != Prompt::AnswerRetry)
            break;
        saved = save();
    }
    if (saved.isRefused() && !saved.reason().isEmpty())
        Prompt::instance().message(saved.reason(), Prompt::Ok, Prompt::Exclamation);
}

QStringList FieldPane::unsavedValues() const
{
    QStringList values;
    for (const Binding &b : std::as_const(m_bindings)) {
        const QString shown = b.get();
        if (m_fields.contains(b.name) && shown != m_fields.remembered(b.name))
            values.append(fieldCaption(b.name) + QStringLiteral(" \"") + shown + QLatin1Char('"'));
    }
    return values;
}

QStringList FieldPane::unsavedFields() const
{
    QStringList captions;
    for (const Binding &b : std::as_const(m_bindings)) {
        if (!m_fields.contains(b.name) || b.get() == m_fields.remembered(b.name))
            continue;
        const QString caption = fieldCaption(b.name);
        if (!captions.contains(caption))
            captions.append(caption);
    }
    return captions;
}

void FieldPane::noteEdit()
{
    // A load sets every control: no edit of the user's.
    if (m_loaded)
        emit edited();
}

void FieldPane::showRemembered()
{
    for (const Binding &b : std::as_const(m_bindings)) {
        if (m_fields.contains(b.name))
            b.set(m_fields.remembered(b.name));
    }
}

void FieldPane::takeShown()
{
    for (const Binding &b : std::as_const(m_bindings))
        m_fields.show(b.name, b.get());
}

bool FieldPane::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (auto *box = qobject_cast<QLineEdit *>(watched)) {
            // After the press that gave the focus, which would place the cursor instead.
            QTimer::singleShot(0, box, [box] { SelectAllText(box); });
        }
    }
    return RecordPane::eventFilter(watched, event);
}
