/*
 * Lets the user tick values in a list and stores the ticks on OK. Showing the dialog loads a fresh
 * `SelectValuesModel` for `Mode`, `KeyName` and `AssetKey`, so these must be set beforehand. While
 * the dialog is open the ticks live only in the list rows; `cmdOK_Click` copies them to the model
 * and saves. The find box hides rows but does not remove them.
 */
#include "frmSelectValues.h"

#include "ExInits.h"
#include "GuiMiscUi.h"
#include "Prompt.h"
#include "ReferenceLists.h"
#include "SelectValuesModel.h"
#include "TranslateForm.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

frmSelectValues::frmSelectValues(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelectValues"));
    setModal(true);
    resize(360, 480);

    txtFind = new QLineEdit(this);
    txtFind->setObjectName(QStringLiteral("txtFind"));
    txtFind->setPlaceholderText(QStringLiteral("Find"));
    txtFind->setClearButtonEnabled(true);
    connect(txtFind, &QLineEdit::textChanged, this, &frmSelectValues::applyFilter);

    ListView1 = new QListWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setUniformItemSizes(true);
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);

    const auto button = [this](const char *name, const char *caption) {
        auto *b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QLatin1String(name));
        // Push buttons in a dialog are auto-default unless told otherwise, and a focused one would
        // then take the Enter key; this leaves Enter to OK.
        b->setAutoDefault(false);
        return b;
    };
    QPushButton *all = button("cmdSelectAll", "Select All");
    QPushButton *none = button("cmdClearAll", "Clear All");
    QPushButton *ok = button("cmdOK", "OK");
    ok->setDefault(true);
    QPushButton *cancel = button("cmdCancel", "Cancel");
    connect(all, &QPushButton::clicked, this, &frmSelectValues::cmdSelectAll_Click);
    connect(none, &QPushButton::clicked, this, &frmSelectValues::cmdClearAll_Click);
    connect(ok, &QPushButton::clicked, this, &frmSelectValues::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &frmSelectValues::cmdCancel_Click);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(all);
    buttons->addWidget(none);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(txtFind);
    layout->addWidget(ListView1, 1);
    layout->addLayout(buttons);
    CenterForm(this);
    TranslateForm(this);
}

// Defined in this file because `m_model` can only be destroyed where `SelectValuesModel` is a
// complete type.
frmSelectValues::~frmSelectValues() = default;

void frmSelectValues::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void frmSelectValues::Form_Activate()
{
    // The list is emptied before the find box, whose change signal runs `applyFilter`; that then
    // has no old rows to go through.
    ListView1->clear();
    txtFind->clear();
    m_model.reset();
    // A caption by mode alone, for the time until the model is loaded and can give its own.
    setWindowTitle(SelectValuesModel::caption(Mode));
    Database *db = dbMain();
    if (!db)
        return;
    m_model = std::make_unique<SelectValuesModel>(ReferenceLists::instance(), *db);
    if (const Outcome loaded = m_model->load(Mode, KeyName, AssetKey); !loaded) {
        const QString why = loaded.reason();
        // Dropped before the message appears, so that no half-loaded model is left for
        // `cmdOK_Click` to save.
        m_model.reset();
        Prompt::instance().message(why.isEmpty() ? QStringLiteral("This list cannot be edited here.") : why, Prompt::Ok,
                                   Prompt::Exclamation);
        // Closing from inside the showing would leave the caller's modal loop running.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    setWindowTitle(m_model->caption());
    // Holds back repainting while the rows are added one by one.
    ListView1->setUpdatesEnabled(false);
    for (const SelectValuesModel::Item &item : m_model->items()) {
        auto *row = new QListWidgetItem(item.text, ListView1);
        // The key travels with the row because `cmdOK_Click` reports ticks by key, not by the text
        // shown.
        row->setData(Qt::UserRole, item.key);
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        row->setCheckState(item.ticked ? Qt::Checked : Qt::Unchecked);
    }
    ListView1->setUpdatesEnabled(true);
}

void frmSelectValues::applyFilter(const QString &text)
{
    const QString wanted = text.trimmed();
    for (int i = 0; i < ListView1->count(); ++i) {
        QListWidgetItem *row = ListView1->item(i);
        // Blank input shows every row; otherwise "off" keeps "Office" and hides "Lab". Hiding does
        // not touch the tick of a row.
        row->setHidden(!wanted.isEmpty() && !row->text().contains(wanted, Qt::CaseInsensitive));
    }
}

void frmSelectValues::cmdSelectAll_Click()
{
    // Only the rows shown: a filtered list ticks what the user sees.
    for (int i = 0; i < ListView1->count(); ++i) {
        if (!ListView1->item(i)->isHidden())
            ListView1->item(i)->setCheckState(Qt::Checked);
    }
}

void frmSelectValues::cmdClearAll_Click()
{
    for (int i = 0; i < ListView1->count(); ++i) {
        // Rows hidden by the filter keep their ticks, as in `cmdSelectAll_Click`.
        if (!ListView1->item(i)->isHidden())
            ListView1->item(i)->setCheckState(Qt::Unchecked);
    }
}

void frmSelectValues::cmdOK_Click()
{
    if (m_model) {
        // Goes through hidden rows too, so a filter still in place at OK does not lose ticks.
        // Unticked rows are passed as well, which lets the model learn of ticks taken away.
        for (int i = 0; i < ListView1->count(); ++i) {
            const QListWidgetItem *row = ListView1->item(i);
            m_model->setTicked(row->data(Qt::UserRole).toString(), row->checkState() == Qt::Checked);
        }
        // A failed store has been reported; the ticks stay on screen for another try.
        if (!m_model->save())
            return;
    }
    accept();
}

void frmSelectValues::cmdCancel_Click()
{
    // Nothing needs undoing in the list: the next showing throws away rows and model and loads
    // both again.
    reject();
}
