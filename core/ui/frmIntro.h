#pragma once

#include "Outcome.h"
#include "Settings.h"

#include <QFrame>

#include <functional>

class QLabel;

// What a main window's loader hands back: the window, nullptr when the program is ending
// (AppControl::quitRequested()), and how its load went: Done, or the failure of a load step
// that does not handle its failures itself. A failed load still hands back the window made
// so far, since Ignore in the error box goes on with it.
struct MainWindowLoad
{
    QWidget *window = nullptr;
    Outcome outcome;
};

// Makes and loads a program's main window.
using MainWindowLoader = std::function<MainWindowLoad()>;

// The splash of the desk programs and their start-up: it fills its labels, runs the
// shutdown check before it shows itself, shows the database path, then loads the
// program's main window through the loader and shows it.
class frmIntro : public QFrame
{
    Q_OBJECT
public:
    // `title` is the program's title text ("Deskora Extended" for dkmain); `settings` the
    // settings files the program reads, checked before anything else.
    frmIntro(const QString &title, SettingsFiles settings, MainWindowLoader loader, QWidget *parent = nullptr);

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
    static QWidget *start(const QString &title, SettingsFiles settings, MainWindowLoader loader,
                          const QString &progressText = {}, int progressPercent = -1);

    QString task() const { return m_task; }

private:
    void setTask(const QString &task) { m_task = task; }
    QWidget *loadMainWindow();

    QString m_title;
    SettingsFiles m_settings;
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
