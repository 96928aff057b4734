#pragma once

#include <QDialog>

class Database;
class QCheckBox;
class QDateEdit;

namespace Desk {

// "Extend Permanent Res.": sets one new end on every permanent reservation that has not ended
// yet, by editing the rows directly ("Fast/No Conflict Checking") or through the engine's
// save with its checks (PermanentExtend). One shared window, shown modeless from the Admin
// menu; the date box starts five years from today and keeps what the user left in it.
class frmExtend : public QDialog
{
    Q_OBJECT
public:
    // Works on `db`, or the program's main connection when nullptr.
    explicit frmExtend(QWidget *parent = nullptr, Database *db = nullptr);

public slots:
    void cmdOK_Click();
    void cmdCancel_Click();

private:
    Database *m_db;
    QDateEdit *txtUntil;
    QCheckBox *chkFast;
};

} // namespace Desk
