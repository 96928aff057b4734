#pragma once

#include <QDate>
#include <QDialog>
#include <QList>

class QCalendarWidget;
class QListWidget;

namespace Desk {

// "Select Dates": the modal date picker of the repeat dialog. A click on a day selects it,
// a second click on it lets it go; the list beside the calendar shows the selected days in
// the order they were picked. OK keeps the selection for the repeat dialog to read, Cancel
// empties it. The selection is emptied at every showing, and the calendar reaches five
// years back and five years ahead of today.
class frmRepeatCalendar : public QDialog
{
    Q_OBJECT
public:
    explicit frmRepeatCalendar(QWidget *parent = nullptr);

    // The selected days, in the calendar's order of its selection (the order picked).
    QList<QDate> selectedDates() const { return m_selected; }
    // Selects or lets go of a day, as a click does.
    void toggle(const QDate &day);
    void clearSelection();

    void Form_Activate();

public slots:
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ListSelectedDates();
    void mark(const QDate &day, bool selected);

    QCalendarWidget *SSMonth1;
    QListWidget *lstDates;
    QList<QDate> m_selected;
};

} // namespace Desk
