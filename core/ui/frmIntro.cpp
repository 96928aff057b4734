/*
 * Runs a program's start from the settings check to the shown main window. start() makes a splash
 * and calls load(), which checks the settings files and the shutdown state, shows the splash, gets
 * the window from loadMainWindow() and swaps the two on screen. The end of the program can be
 * asked for during these steps, so AppControl::quitRequested() is tested after them and a window
 * already made is deleted. m_task follows the steps and names the failed one in the error box. The
 * prompt is busy from the accepted settings onwards, and every later return of load() has to
 * release it.
 */
#include "frmIntro.h"

#include "AppControl.h"
#include "ErrorBox.h"
#include "GuiMiscUi.h"
#include "ProgramArt.h"
#include "ProgramInfo.h"
#include "Progress.h"
#include "Prompt.h"
#include "Settings.h"
#include "SettingsAtStart.h"
#include "Shutdown.h"
#include "Twips.h"

#include <QGridLayout>
#include <QLabel>

namespace {
// Twips, 15 to the pixel: the splash is 630 by 366 pixels, its picture 240 wide.
constexpr int kIntroWidth = 9450, kIntroHeight = 5490, kPictureWidth = 3600;
// These two and m_task become the "Module", "Procedure" and "Task" lines of an error message.
const QString kModule = QStringLiteral("Intro Form");
const QString kProcedure = QStringLiteral("Load");

QLabel *makeLabel(const QString &name, QWidget *parent, Qt::Alignment alignment)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText); // ampersands show as typed
    label->setAlignment(alignment);
    label->setWordWrap(true);
    return label;
}
} // namespace

// Only builds and lays out the window: apart from Label5 the text labels stay empty until load()
// fills them, and the loader is not called yet.
frmIntro::frmIntro(const QString &title, SettingsFiles settings, MainWindowLoader loader, QWidget *parent)
    : QFrame(parent, Qt::SplashScreen | Qt::FramelessWindowHint), m_title(title), m_settings(settings),
      m_loader(std::move(loader))
{
    setObjectName(QStringLiteral("frmIntro"));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setFixedSize(Twips::toPixels(kIntroWidth), Twips::toPixels(kIntroHeight));
    setAutoFillBackground(true);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(0xc0, 0xc0, 0xc0));
    grey.setColor(QPalette::WindowText, Qt::black);
    setPalette(grey);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedWidth(Twips::toPixels(kPictureWidth));
    // The picture is 60 pixels shorter than the window, 366 - 60 = 306, because the licence text
    // lies below it.
    Image1->setPixmap(ProgramArt::splashPicture(QSize(Twips::toPixels(kPictureWidth), Twips::toPixels(kIntroHeight) - 60)));

    lblTitle = makeLabel(QStringLiteral("lblTitle"), this, Qt::AlignCenter);
    QFont serif(QStringLiteral("Serif"));
    serif.setStyleHint(QFont::Serif);
    serif.setPointSize(24);
    serif.setBold(true);
    lblTitle->setFont(serif);

    lblVersion = makeLabel(QStringLiteral("lblVersion"), this, Qt::AlignRight | Qt::AlignVCenter);
    QFont sans(QStringLiteral("Sans Serif"));
    sans.setStyleHint(QFont::SansSerif);
    sans.setPointSize(12);
    sans.setBold(true);
    lblVersion->setFont(sans);

    lblDatabase = makeLabel(QStringLiteral("lblDatabase"), this, Qt::AlignCenter);
    // Room for two lines, so a path that wraps once does not need a taller row.
    lblDatabase->setMinimumHeight(2 * lblDatabase->fontMetrics().height());
    lblDatabase->setWordWrap(true);
    lblCopyright = makeLabel(QStringLiteral("lblCopyright"), this, Qt::AlignCenter);
    lblComment = makeLabel(QStringLiteral("lblComment"), this, Qt::AlignCenter);

    Label5 = makeLabel(QStringLiteral("Label5"), this, Qt::AlignLeft | Qt::AlignVCenter);
    Label5->setText(QStringLiteral(
        "This program and its documentation are protected by copyright. Use, copy and pass them on "
        "only as the licence that came with them allows."));
    QFont small = Label5->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    Label5->setFont(small);

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(4, 4, 12, 8);
    // The picture stands beside rows 0 to 5, of which the empty row 5 takes the spare height; the
    // licence text in row 6 runs under both columns.
    layout->addWidget(Image1, 0, 0, 6, 1);
    layout->addWidget(lblTitle, 0, 1);
    layout->addWidget(lblVersion, 1, 1);
    layout->addWidget(lblDatabase, 2, 1);
    layout->addWidget(lblCopyright, 3, 1);
    layout->addWidget(lblComment, 4, 1);
    layout->setRowStretch(5, 1);
    layout->addWidget(Label5, 6, 0, 1, 2);
    layout->setColumnStretch(1, 1);
}

// Only stores the values. load() shows them just before the main window loads, so this has to be
// called before it.
void frmIntro::setMainWindowProgress(const QString &text, int percent)
{
    m_progressText = text;
    m_progressPercent = percent;
}

QWidget *frmIntro::load()
{
    // Before anything reads a setting or asks a question: on a refused settings file every
    // one of it would read as its default.
    if (!CheckSettingsAtStart(m_settings))
        return nullptr;
    Prompt &prompt = Prompt::instance();
    // The return above comes before this line and so has nothing to release.
    prompt.setBusy(true);

    lblVersion->setText(QStringLiteral("Version ") + ProgramVersionNumber() + QStringLiteral(" - 32 Bit"));

    setTask(QStringLiteral("Setting Labels"));
    const ProgramVersion &info = ProgramVersionInfo();
    lblTitle->setText(info.fileDescription);
    lblCopyright->setText(info.legalCopyright);
    lblComment->setText(info.comments);
    lblTitle->setText(m_title);

    // The check runs before anything is shown: a held site sees only the progress message.
    for (;;) {
        // The check has three ends: Continue goes on, another result stops the start, and a
        // failure goes to the error box, where Retry runs the check again as a check at the start.
        const Result<ShutdownCheck> check = CheckShutdown(ShutdownMoment::Start);
        if (check && *check == ShutdownCheck::Continue)
            break;
        // A check that succeeded gets here only when its result is not Continue. An end already
        // asked for stops the start without an error box.
        if (check || AppControl::quitRequested()) {
            prompt.setBusy(false);
            return nullptr;
        }
        // Ignore goes on with the start although the check failed. An end asked for while the box
        // was up leaves the loop as well and is caught right after it.
        if (HandleError(FromOutcome(check.outcome()), kModule, kProcedure, m_task) != Prompt::AnswerRetry
            || AppControl::quitRequested())
            break;
    }
    if (AppControl::quitRequested()) {
        prompt.setBusy(false);
        return nullptr;
    }

    setTask(QStringLiteral("Initializing Database"));
    lblDatabase->setText(QStringLiteral("Database ") + DatabasePath());

    setTask(QStringLiteral("Centering Form"));
    CenterForm(this);

    setTask(QStringLiteral("Showing Form"));
    show();
    setTask(QStringLiteral("Refreshing Screen"));
    // Paints at once: the main window loads before control goes back to an event loop.
    repaint();

    setTask(QStringLiteral("Displaying Progress Bar for Main Form"));
    if (!m_progressText.isEmpty())
        ShowProgress(m_progressText, m_progressPercent);

    setTask(QStringLiteral("Loading Main Form"));
    QWidget *main = loadMainWindow();

    if (isVisible())
        hide();
    // There is no window when the program is ending; the splash is closed and the prompt released
    // all the same.
    if (main)
        main->show();
    prompt.setBusy(false);
    // With WA_DeleteOnClose the deletion waits for the event loop, so m_task can still be cleared
    // after this.
    close();
    setTask(QString());
    return main;
}

QWidget *frmIntro::start(const QString &title, SettingsFiles settings, MainWindowLoader loader,
                         const QString &progressText, int progressPercent)
{
    auto *intro = new frmIntro(title, settings, std::move(loader));
    intro->setAttribute(Qt::WA_DeleteOnClose);
    if (!progressText.isEmpty())
        intro->setMainWindowProgress(progressText, progressPercent);
    QWidget *main = intro->load();
    // The caller gets nullptr and could not delete the window, so it is deleted here.
    if (AppControl::quitRequested()) {
        delete main;
        return nullptr;
    }
    return main;
}

// Calls the loader until there is a window to go on with or the program is ending. The window of
// an attempt that is given up is deleted here; the returned one belongs to the caller.
QWidget *frmIntro::loadMainWindow()
{
    for (;;) {
        // Calling an empty std::function would throw, so a missing loader counts as a load without
        // a window.
        const MainWindowLoad loaded = m_loader ? m_loader() : MainWindowLoad{};
        QWidget *main = loaded.window;
        // Tested before the outcome, so a load cut short by the program's end brings up no error
        // box.
        if (AppControl::quitRequested()) {
            delete main;
            return nullptr;
        }
        if (!loaded.outcome.isFailed())
            return main;
        // The steps that hand their failures back are the database's (the reference lists).
        const Prompt::Answer answer = HandleError(FromDatabaseFailure(loaded.outcome), kModule, kProcedure, m_task);
        if (AppControl::quitRequested()) {
            delete main;
            return nullptr;
        }
        if (answer == Prompt::AnswerRetry) {
            delete main; // Retry: the window is made and loaded afresh
            continue;
        }
        // Ignore: go on with the window as far as it loaded. Without a window there is
        // nothing to run, so the program ends in order.
        if (!main) {
            EndProgram();
        }
        return main;
    }
}
