#pragma once

#include "TelephonyOptions.h"

#include <QDialog>
#include <QList>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

namespace Linewatch {

// The telephony options dialog: one control for each setting of the call flows, on four
// tabs. It reads every value when it is shown and writes every value on OK, to DKR.INI when
// "Save values to DKR.INI" is ticked, else to the per-user store; Cancel writes nothing.
class frmTeleOptions : public QDialog
{
    Q_OBJECT

public:
    explicit frmTeleOptions(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // One control's tie to its setting: how the dialog shows the value and takes it back.
    struct Binding
    {
        std::function<void(const TelephonyOptions &)> show;
        std::function<void(TelephonyOptions &)> take;
    };

    QWidget *buildImmediate();
    QWidget *buildAdvance();
    QWidget *buildCallback();
    QWidget *buildCheckin();
    QCheckBox *check(QWidget *page, const char *name, const QString &caption, const TelephonySettings::Setting &setting);
    QWidget *optionPair(QWidget *page, const char *name, const QString &frame, const QString &first,
                        const QString &second, const TelephonySettings::Setting &setting);
    // "Enable on ..." with its hour range, shown while the box is ticked.
    void dayHours(QWidget *page, QVBoxLayout *layout, const char *checkName, const QString &caption,
                  const char *rangeName, const TelephonySettings::ServiceHours &hours, bool weekend);
    void readValues();
    void cmdOK_Click();

    TelephonyOptions m_options;
    QList<Binding> m_bindings;
    QList<std::function<void()>> m_matchRanges;

    QTabWidget *TabStrip1;
    QCheckBox *chkSaveINI;
    QLineEdit *txtAlternate;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;
};

} // namespace Linewatch
