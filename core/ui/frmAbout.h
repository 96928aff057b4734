#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;

// The about box: the program's title, version and build, copyright, the database in use and
// the makers of the tools this build is made with. Filled once when it is made; OK or
// leaving the box hides it, and showing it again shows the texts of that first fill.
class frmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit frmAbout(QWidget *parent = nullptr);

    // "Version 4.1.0 (1/5/2026 - 123456 bytes) - 32 Bit ": the version numbers, then the
    // modification date and size of the program file, and the fixed ending.
    static QString versionText(const QString &programFile);

protected:
    bool event(QEvent *event) override;

private:
    // The boxes of the window: the program's title, version and database; the makers of
    // the tools it is built with.
    QGroupBox *buildProgramBox();
    QGroupBox *buildMakersBox();
    void load();

    QLabel *Picture1;
    QLabel *lblTitle;
    QLabel *lblVersion;
    QLabel *lblCopyright;
    QLabel *lblDatabase;
    QLabel *lblComment;
    QPushButton *cmdOK;
};
