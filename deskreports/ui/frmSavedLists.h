#pragma once

#include <QDialog>

class QComboBox;

// "Saved Selection": asks for the name of a saved value list, offering the names saved so
// far; a new name may be typed. Every showing starts from an empty answer and the names as
// stored now. OK leaves the box's text in SavedListName, Cancel (or the close box) the empty
// text, which means nothing was chosen.
class frmSavedLists : public QDialog
{
    Q_OBJECT
public:
    explicit frmSavedLists(QWidget *parent = nullptr);

    QString SavedListName;

    void Form_Activate();

public slots:
    void Command1_Click();
    void Command2_Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QComboBox *Combo1;
};
