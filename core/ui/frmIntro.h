#pragma once

#include <QFrame>

#include <functional>

class QLabel;
struct AppError;

// Makes and loads a program's main window. A load step that fails without handling the
// failure itself fills `error` (the window made so far may still be returned); a program
// that is ending (AppControl::quitRequested()) returns nullptr.
using MainWindowLoader = std::function<QWidget *(AppError *error)>;

// The splash of the desk programs and their start-up: it fills its labels, runs the
// shutdown check before it shows itself, shows the database path, then loads the
// program's main window through the loader and shows it.
class frmIntro : public QFrame
{
    Q_OBJECT
public:
    // `title` is the program's title text ("Deskora Extended" for dkmain).
    frmIntro(const QString &title, MainWindowLoader loader, QWidget *parent = nullptr);

    // The progress message shown before the main window loads (dkmain: "Loading Main Form"
    // at 5 per cent); none by default.
    void setMainWindowProgress(const QString &text, int percent);

    // Runs the start-up. Returns the shown main window (the caller owns it), or nullptr when
    // the program is ending: a settings file was refused (CheckSettingsAtStart), a shutdown
    // check stopped it, or the main window did not load.
    // The splash is closed when it returns.
    QWidget *load();

    // A program's start as its main() runs it: a splash that deletes itself when closed, the
    // start-up, and the shown main window, or nullptr when the program is ending, also when
    // the end was asked for while the main window loaded (QCoreApplication::exit() does
    // nothing before the event loop runs, so the caller must not start it).
    static QWidget *start(const QString &title, MainWindowLoader loader, const QString &progressText = {},
                          int progressPercent = -1);

    QString task() const { return m_task; }

private:
    void setTask(const QString &task) { m_task = task; }
    QWidget *loadMainWindow();

    QString m_title;
    MainWindowLoader m_loader;
    QString m_progressText;
    int m_progressPercent = -1;
    QString m_task;

    QLabel *Image1;
    QLabel *lblTitle;
    QLabel *lblVersion;
    QLabel *lblDatabase;
    QLabel *lblCopyright;
    QLabel *lblComment;
    QLabel *Label5;
};
