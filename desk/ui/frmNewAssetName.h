#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace Desk {

// "New Asset Name": a new location's name, optionally a location to copy from, and whether
// its areas and event types are set right after it is made. The two check boxes keep their
// state between showings; the name is emptied at each showing.
class frmNewAssetName : public QDialog
{
    Q_OBJECT
public:
    explicit frmNewAssetName(QWidget *parent = nullptr);

    // The location names "Copy Values From" offers at the next showing.
    void setLocations(const QStringList &locations) { m_locations = locations; }

    bool Cancelled = false;
    QString name() const;
    QString copyFrom() const;
    bool defineAreas() const;
    bool defineEventTypes() const;

    void Form_Activate();

public slots:
    void Command2_Click(); // OK
    void Command1_Click(); // Cancel

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    QLineEdit *txtNewAssetName;
    QComboBox *Combo1;
    QCheckBox *chkAreas;
    QCheckBox *chkEventTypes;
    QStringList m_locations;
};

} // namespace Desk
