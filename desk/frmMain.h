#pragma once

#include <QMainWindow>

#include <functional>

class QAction;
class QTimer;
class frmAbout;
struct AppError;

namespace Desk {

// The main window of dkmain. Its load opens the database, loads the translations and the
// reference lists while the splash is up; every 30 seconds its timer runs the shutdown
// check and clears expired wait-list entries. Closing it (or File > Exit) ends the program.
class frmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit frmMain(QWidget *parent = nullptr);
    ~frmMain() override;

    // The main start-up, run while the splash loads the window. False when the program is
    // ending, or when a step failed that handles no errors itself (`error` says what).
    bool load(AppError *error);

    // Loads the reference lists between two percentages of the progress bar. Until the
    // reference lists have a loader of their own this hook is empty and succeeds.
    using ListLoader = std::function<bool(int fromPercent, int toPercent, AppError *error)>;
    static void setLoadAllListsHook(ListLoader loader);

    QTimer *timer() const { return Timer1; }

public slots:
    // One tick of Timer1: the shutdown check, then the wait-list tidy-up.
    void Timer1_Timer();
    // File > Reopen: closes every database and opens DKR.MDB again.
    void reopenDatabase();
    // Help > About: the about box, modeless.
    void showAbout();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    bool loadAllLists(int fromPercent, int toPercent, AppError *error);
    bool deleteExpiredWaitList();

    QTimer *Timer1;
    frmAbout *m_about = nullptr;
    bool m_unloading = false;
};

} // namespace Desk
