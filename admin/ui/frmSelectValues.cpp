/*
 * Shows a modal list of tickable rows and writes the ticks back through a SelectValuesModel. Each
 * showing discards the previous model and builds a new one for Mode and its key, so the opener
 * sets those members before the dialog is shown. While the dialog is open the user's ticks live in
 * the list rows alone; OK copies them all into the model and then asks it to save. The find box
 * hides rows without touching their ticks, and the two bulk buttons change only the rows still
 * visible.
 */
#include "frmSelectValues.h"

#include "EntityWindows.h"
#include "ExInits.h"
#include "GuiMiscUi.h"
#include "Prompt.h"
#include "ReferenceLists.h"
#include "SelectValuesModel.h"
#include "Twips.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The window's smallest and designed client sizes, and the button strip's height.
constexpr int MinWidthTwips = 5280;
constexpr int MinHeightTwips = 2000;
constexpr int DesignWidthTwips = 8100;
constexpr int DesignHeightTwips = 4410;
// The strip has to hold the 120 twips of margin above the buttons and their height of 495. That
// makes 615 and leaves 75 below them.
constexpr int StripHeightTwips = 690;
constexpr int ButtonWidthTwips = 1200;
constexpr int ButtonHeightTwips = 495;

} // namespace

frmSelectValues::frmSelectValues(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelectValues"));
    setModal(true);
    setMinimumSize(Twips::toPixels(MinWidthTwips), Twips::toPixels(MinHeightTwips));
    resize(Twips::toPixels(DesignWidthTwips), Twips::toPixels(DesignHeightTwips));

    txtFind = new QLineEdit(this);
    txtFind->setObjectName(QStringLiteral("txtFind"));
    txtFind->setPlaceholderText(QStringLiteral("Find"));
    txtFind->setClearButtonEnabled(true);
    // The signal also fires when code changes the text, so the clear() in Form_Activate runs the
    // filter too.
    connect(txtFind, &QLineEdit::textChanged, this, &frmSelectValues::applyFilter);

    ListView1 = new QListWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setUniformItemSizes(true);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(ListView1, &QListWidget::itemClicked, this, &frmSelectValues::ListView1_ItemClick);
    // The shortcut works only while the list itself has the focus, so a space can still be typed
    // into the find box.
    auto *space = new QShortcut(QKeySequence(Qt::Key_Space), ListView1, nullptr, nullptr, Qt::WidgetShortcut);
    connect(space, &QShortcut::activated, this, [this] { ListView1_ItemClick(ListView1->currentItem()); });

    auto *strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("Picture1"));
    strip->setFixedHeight(Twips::toPixels(StripHeightTwips));
    const auto button = [this, strip](const char *name, const char *caption) {
        auto *b = new QPushButton(QString::fromLatin1(caption), strip);
        b->setObjectName(QLatin1String(name));
        // A push button in a dialog is auto-default unless told otherwise, and Return in the find
        // box would then click one of them.
        b->setAutoDefault(false);
        b->setMinimumSize(Twips::toPixels(ButtonWidthTwips), Twips::toPixels(ButtonHeightTwips));
        return b;
    };
    QPushButton *all = button("cmdSelect", "Select All");
    QPushButton *none = button("cmdUnselect", "Unselect All");
    QPushButton *cancel = button("cmdCancel", "Cancel");
    QPushButton *ok = button("cmdOK", "OK");
    connect(all, &QPushButton::clicked, this, &frmSelectValues::cmdSelect_Click);
    connect(none, &QPushButton::clicked, this, &frmSelectValues::cmdUnselect_Click);
    connect(ok, &QPushButton::clicked, this, &frmSelectValues::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &frmSelectValues::cmdCancel_Click);

    // The buttons keep to the right edge of the strip, as the designed window has them.
    auto *buttons = new QHBoxLayout(strip);
    buttons->setContentsMargins(0, Twips::toPixels(120), 0, 0);
    buttons->addStretch(1);
    buttons->addWidget(all);
    buttons->addWidget(none);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(txtFind);
    layout->addWidget(ListView1, 1);
    layout->addWidget(strip);
    // This window's texts are its own: they are not looked up in the translations.
    CenterForm(this);
}

frmSelectValues::~frmSelectValues() = default;

void frmSelectValues::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

// Without a main database the dialog stays open with an empty list and no model, and OK then
// closes it without saving.
void frmSelectValues::Form_Activate()
{
    ListView1->clear();
    txtFind->clear();
    m_model.reset();
    setWindowTitle(SelectValuesModel::caption(Mode));
    Database *db = dbMain();
    if (!db)
        return;
    m_model = std::make_unique<SelectValuesModel>(ReferenceLists::instance(), *db);
    Outcome loaded;
    {
        BusyPointer busy;
        loaded = m_model->load(Mode, KeyName, AssetKey, ReservationKey);
    }
    if (!loaded) {
        const QString why = loaded.reason();
        // The dialog stays up until the queued reject runs. With the model gone, an OK in between
        // has nothing to save.
        m_model.reset();
        Prompt::instance().message(why.isEmpty() ? QStringLiteral("This list cannot be edited here.") : why, Prompt::Ok,
                                   Prompt::Exclamation);
        // Closing from inside the showing would leave the caller's modal loop running.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    setWindowTitle(m_model->caption());
    ListView1->setUpdatesEnabled(false);
    for (const SelectValuesModel::Item &item : m_model->items()) {
        auto *row = new QListWidgetItem(item.text, ListView1);
        // The key, not the text, is what cmdOK_Click hands back to the model for this row.
        row->setData(Qt::UserRole, item.key);
        // Ticked by a click anywhere on the item, so the check box itself takes no clicks.
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        row->setCheckState(item.ticked ? Qt::Checked : Qt::Unchecked);
    }
    ListView1->setUpdatesEnabled(true);
}

void frmSelectValues::applyFilter(const QString &text)
{
    // Blanks around the text are ignored, so typing only spaces shows every row. For example, "
    // roo " keeps "Board Room" and hides "Annex".
    const QString wanted = text.trimmed();
    for (int i = 0; i < ListView1->count(); ++i) {
        QListWidgetItem *row = ListView1->item(i);
        row->setHidden(!wanted.isEmpty() && !row->text().contains(wanted, Qt::CaseInsensitive));
    }
}

void frmSelectValues::ListView1_ItemClick(QListWidgetItem *row)
{
    // The space key passes the current item, which is null when the list has none.
    if (!row)
        return;
    row->setCheckState(row->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void frmSelectValues::cmdSelect_Click()
{
    // Only the rows shown: a filtered list ticks what the user sees.
    for (int i = 0; i < ListView1->count(); ++i) {
        if (!ListView1->item(i)->isHidden())
            ListView1->item(i)->setCheckState(Qt::Checked);
    }
}

void frmSelectValues::cmdUnselect_Click()
{
    for (int i = 0; i < ListView1->count(); ++i) {
        if (!ListView1->item(i)->isHidden())
            ListView1->item(i)->setCheckState(Qt::Unchecked);
    }
}

void frmSelectValues::cmdOK_Click()
{
    if (m_model) {
        // Hidden rows are copied as well, so text left in the find box does not lose the ticks it
        // filters out.
        for (int i = 0; i < ListView1->count(); ++i) {
            const QListWidgetItem *row = ListView1->item(i);
            m_model->setTicked(row->data(Qt::UserRole).toString(), row->checkState() == Qt::Checked);
        }
        Outcome saved;
        {
            BusyPointer busy;
            saved = m_model->save();
        }
        // In Occupants mode a refusal is shown and the dialog still closes as accepted. Any other
        // failed save leaves it open.
        if (saved.isRefused() && Mode == EntityWindows::Occupants) {
            // The reservation is gone: there is nothing left to tick.
            Prompt::instance().message(saved.reason(), Prompt::Ok, Prompt::Exclamation);
        } else if (!saved) {
            // The failure has been reported and rolled back; the ticks stay on screen for
            // another try.
            return;
        }
        // The opener can read the model's location number from this member once the dialog has
        // closed.
        AssetKey = m_model->AssetKey();
    }
    accept();
}

void frmSelectValues::cmdCancel_Click()
{
    reject();
}
