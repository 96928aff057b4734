/*
 * Fills a list with persons or locations and shows a text summary of the selected one beside it. A
 * click on a kind reads the entries anew; selecting a row asks for the summary of the entry with
 * the same index. The rows of the list and m_entries therefore have to stay in step, and
 * m_statusType has to be the kind they were read for. The constructor reads nothing: the list
 * stays empty until optStatusType_Click() runs.
 */
#include "QuickStatusPage.h"

#include "Clock.h"
#include "Controls.h"
#include "Database.h"
#include "ErrorBox.h"
#include "ExInits.h"
#include "Prompt.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace ServiceCenter {

QuickStatusPage::QuickStatusPage(QWidget *parent) : QWidget(parent)
{
    QGroupBox *frame = makeFrame(this, "Frame1", QStringLiteral("Status Type"));
    auto *frameLayout = new QVBoxLayout(frame);
    optStatusType[0] = makeOption(frame, QStringLiteral("optStatusType0"), QStringLiteral("Person"));
    optStatusType[1] = makeOption(frame, QStringLiteral("optStatusType1"), QStringLiteral("Location"));
    optStatusType[0]->setChecked(true);
    frameLayout->addWidget(optStatusType[0]);
    frameLayout->addWidget(optStatusType[1]);

    lstStatus = new QListWidget(this);
    lstStatus->setObjectName(QStringLiteral("lstStatus"));
    // The summary's lines: a line longer than the page is wide goes on below, and more lines
    // than the page is high scroll, so that every line can be read to its end.
    picStatus = new QPlainTextEdit(this);
    picStatus->setObjectName(QStringLiteral("picStatus"));
    picStatus->setReadOnly(true);
    picStatus->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    picStatus->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // With the size hint ignored, the text does not push the page wider or higher; the column
    // stretches below share out the spare width.
    picStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);

    auto *layout = new QGridLayout(this);
    layout->addWidget(frame, 0, 0);
    layout->addWidget(lstStatus, 1, 0);
    layout->addWidget(picStatus, 0, 1, 2, 1);
    layout->setColumnStretch(1, 2);
    layout->setColumnStretch(0, 1);
    layout->setRowStretch(1, 1);

    // clicked() comes from the user and not from setChecked(), so the setChecked() in the handler
    // does not call the handler again.
    for (int i = 0; i < 2; ++i)
        connect(optStatusType[i], &QRadioButton::clicked, this, [this, i] { optStatusType_Click(i); });
    // A place is summed up as it is selected, by a click or by the arrow keys.
    connect(lstStatus, &QListWidget::itemSelectionChanged, this, &QuickStatusPage::lstStatus_Click);
}

Database *QuickStatusPage::database() const
{
    // Looked up on each use, so a connection set later by setDatabase() counts from the next query
    // on. Callers test the result for null.
    return m_db ? m_db : dbMain();
}

void QuickStatusPage::optStatusType_Click(int index)
{
    // Matters when the method is called from code, where no click has checked the button yet. The
    // index must be 0 or 1, as it is not tested.
    optStatusType[index]->setChecked(true);
    m_statusType = index;
    FillStatusList();
}

void QuickStatusPage::FillStatusList()
{
    Prompt &prompt = Prompt::instance();
    prompt.setBusy(true);
    // Resets the pointer on every way out, the early return after a failure included.
    const auto normalPointer = qScopeGuard([&prompt] { prompt.setBusy(false); });
    lstStatus->hide();
    lstStatus->clear();
    m_entries.clear();
    Database *db = database();
    const Outcome filled = db ? QuickStatus::entries(*db, QuickStatus::Kind(m_statusType), &m_entries)
                              : Outcome::failed(QStringLiteral("The database is not open"));
    if (!filled) {
        // A read that failed midway may have left some entries; without them m_entries is as empty
        // as the list.
        m_entries.clear();
        lstStatus->show();
        prompt.message(QStringLiteral("Error occured filling select list: ") + InUsersWords(filled), Prompt::Ok);
        return;
    }
    // One row for each entry, in the same order: lstStatus_Click() uses the row number as the
    // index into m_entries.
    for (const QuickStatus::Entry &entry : std::as_const(m_entries))
        lstStatus->addItem(entry.text);
    lstStatus->show();
}

void QuickStatusPage::lstStatus_Click()
{
    const int row = lstStatus->currentRow();
    // The selection signal also comes when a selection is taken away, as by clearing the list,
    // while a row may still be current. The range test stands first, so currentItem() is not used
    // when there is no current row.
    if (row < 0 || row >= m_entries.size() || !lstStatus->currentItem()->isSelected())
        return;
    Prompt &prompt = Prompt::instance();
    prompt.setBusy(true);
    const auto normalPointer = qScopeGuard([&prompt] { prompt.setBusy(false); });
    picStatus->clear();
    Database *db = database();
    QStringList lines;
    const Outcome summed = db ? QuickStatus::summary(*db, QuickStatus::Kind(m_statusType), m_entries.at(row),
                                                     Clock::instance().now(), &lines)
                              : Outcome::failed(QStringLiteral("The database is not open"));
    if (!summed) {
        // After a failure only a heading with the entry's name is shown; lines already gathered
        // are dropped.
        picStatus->setPlainText(QStringLiteral("Summary for ") + m_entries.at(row).text);
        prompt.message(InUsersWords(summed), Prompt::Ok, Prompt::Exclamation);
        return;
    }
    picStatus->setPlainText(lines.join(QLatin1Char('\n')));
}

} // namespace ServiceCenter
