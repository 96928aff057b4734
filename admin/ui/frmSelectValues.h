#pragma once

#include <QDialog>

#include <memory>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class SelectValuesModel;

// The tick-list editor of one link: the areas, event types or standard notes of a location,
// the persons of an organization, space type, search profile or storage location, the
// locations of an area or space type, the occupants of a reservation. The opener sets Mode
// and the member its mode needs (KeyName, AssetKey or ReservationKey) and shows it modally;
// every showing reads the stored ticks afresh. A click on an item ticks or unticks it; OK
// stores the differences before the window closes, Cancel stores nothing.
class frmSelectValues : public QDialog
{
    Q_OBJECT
public:
    explicit frmSelectValues(QWidget *parent = nullptr);
    ~frmSelectValues() override;

    int Mode = 0;
    QString KeyName;        // the name, for the name-keyed modes
    int AssetKey = 0;       // the location number, for the location-keyed modes
    int ReservationKey = 0; // the reservation whose occupants are edited

    // Reads the candidates and their ticks for Mode and its key (run at every showing).
    void Form_Activate();

public slots:
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdSelect_Click();
    void cmdUnselect_Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void applyFilter(const QString &text);
    void ListView1_ItemClick(QListWidgetItem *row);

    QLineEdit *txtFind;
    QListWidget *ListView1;
    std::unique_ptr<SelectValuesModel> m_model;
};
