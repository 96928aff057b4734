#pragma once

#include "QuickStatus.h"

#include <QList>
#include <QWidget>

class Database;
class QPlainTextEdit;
class QListWidget;
class QRadioButton;

namespace ServiceCenter {

// The "Quick Status" page: pick a person or a location, see every reservation of it that
// has not ended yet.
class QuickStatusPage : public QWidget
{
    Q_OBJECT

public:
    explicit QuickStatusPage(QWidget *parent = nullptr);

    // Works on `db` instead of the program's main connection (tests).
    void setDatabase(Database *db) { m_db = db; }

    // Chooses a kind as a click on its button does: the list is filled anew.
    void optStatusType_Click(int index);
    int StatusType() const { return m_statusType; }

private:
    void FillStatusList();
    void lstStatus_Click();
    Database *database() const;

    Database *m_db = nullptr;
    int m_statusType = 0;
    QList<QuickStatus::Entry> m_entries;
    QRadioButton *optStatusType[2];
    QListWidget *lstStatus;
    QPlainTextEdit *picStatus;
};

} // namespace ServiceCenter
