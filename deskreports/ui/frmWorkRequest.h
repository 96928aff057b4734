#pragma once

#include <QDialog>

class PrinterControl;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;
class QTabBar;

// "Work Request Properties": edits the category, organization, cost and description of one
// work request (WorkRequestKey) and prints it as the "Work Request Report" to the
// destination chosen on its Print page. One window serves the program: the administration
// window opens it through NewWorkRequest and OpenWorkRequest. Every showing reads the
// stored row; OK, Print and the switch to the Print page store the edits, Cancel does not.
class frmWorkRequest : public QDialog
{
    Q_OBJECT
public:
    explicit frmWorkRequest(QWidget *parent = nullptr);

    int WorkRequestKey = 0;

    // The program's one work-request window, made at first use with `parent`.
    static frmWorkRequest &instance(QWidget *parent = nullptr);
    // "New Work Request": adds a request of `lastName`, `firstName` (empty for a location or
    // organization) made now, and shows the window on it modeless. The new request's key,
    // or 0 when it could not be added (the error box has said why).
    static int NewWorkRequest(const QString &lastName, const QString &firstName, QWidget *parent = nullptr);
    // "Open": shows the window on request `workRequestKey` modally; returns once it is hidden.
    static void OpenWorkRequest(int workRequestKey, QWidget *parent = nullptr);

    void Form_Activate();

public slots:
    void Command2_Click(); // OK
    void cmdCancel_Click();
    void cmdOptions_Click();
    void Command1_Click(); // Print
    void TabStrip1_Click(int index);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Stores the edits; false when the user must correct the cost first.
    bool SaveWorkRequest();

    QTabBar *TabStrip1;
    QStackedWidget *m_pages;
    QComboBox *cbCategory;
    QComboBox *cbOrganization;
    QLineEdit *txtCost;
    QPlainTextEdit *Text1;
    PrinterControl *PrinterControl1;
};
