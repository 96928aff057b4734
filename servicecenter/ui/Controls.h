#pragma once

#include <QString>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

// The controls of the service center's pages, made with the name and caption they carry.
namespace ServiceCenter {

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption);
QCheckBox *makeCheck(QWidget *parent, const char *name, const QString &caption);
QRadioButton *makeOption(QWidget *parent, const QString &name, const QString &caption);
QGroupBox *makeFrame(QWidget *parent, const char *name, const QString &caption);
QLabel *makeLabel(QWidget *parent, const char *name, const QString &caption);
// A date picker that accepts the days from 100-01-01 to 9999-12-31.
QDateEdit *makeDatePicker(QWidget *parent, const char *name);

} // namespace ServiceCenter
