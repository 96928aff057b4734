#pragma once

#include <QDialog>

#include <memory>

class QLineEdit;
class QListWidget;
class SelectValuesModel;

// The tick-list editor of one link: the areas or event types of a location, the persons of
// an organization, space type or storage location, the locations of an area or space type.
// The opener sets Mode, then KeyName or AssetKey, and shows it modally; OK stores the ticks
// before the window closes, Cancel stores nothing.
class frmSelectValues : public QDialog
{
    Q_OBJECT
public:
    explicit frmSelectValues(QWidget *parent = nullptr);
    ~frmSelectValues() override;

    int Mode = 0;
    QString KeyName;  // the name, for the name-keyed modes
    int AssetKey = 0; // the asset number, for the location-keyed modes

    // Reads the candidates and their ticks for Mode and its key (run at every showing).
    void Form_Activate();

public slots:
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdSelectAll_Click();
    void cmdClearAll_Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void applyFilter(const QString &text);

    QLineEdit *txtFind;
    QListWidget *ListView1;
    std::unique_ptr<SelectValuesModel> m_model;
};
