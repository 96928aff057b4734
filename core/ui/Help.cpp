#include "Help.h"

#include "Prompt.h"
#include "Settings.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QShortcut>
#include <QThread>
#include <QWidget>

#include <utility>

namespace {
QString g_helpFile;
std::function<bool(const QUrl &)> g_opener;
}

void SetHelpFile(const QString &path)
{
    g_helpFile = path;
}

QString HelpFile()
{
    if (!g_helpFile.isEmpty())
        return g_helpFile;
    return JoinPath(HelpDirectory(), QCoreApplication::applicationName() + QStringLiteral(".html"));
}

QUrl HelpUrl(const QString &helpFile, int command, int /*data*/)
{
    QUrl url = QUrl::fromLocalFile(helpFile);
    switch (command) {
    case HelpCommand::PartialKey:
        url.setFragment(QStringLiteral("index"));
        break;
    case HelpCommand::HelpOnHelp:
        url.setFragment(QStringLiteral("help-on-help"));
        break;
    default:
        break;
    }
    return url;
}

void SetHelpOpener(std::function<bool(const QUrl &)> opener)
{
    g_opener = std::move(opener);
}

namespace {

// What Qt says while it opens a page: on a desktop with no browser it tells standard error
// that it found no program to open the page with, and the help command says the same in its
// box. Held back as the page opens, and passed on only when it opened.
struct HeldMessage
{
    QtMsgType type;
    const char *file; // where it was written: texts that last as long as the program
    const char *function;
    const char *category;
    int line;
    QString text;
};
QList<HeldMessage> g_held;
QtMessageHandler g_passOn = nullptr;
Qt::HANDLE g_opening = nullptr;

void holdMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (QThread::currentThreadId() != g_opening) {
        g_passOn(type, context, text);
        return;
    }
    g_held.append({type, context.file, context.function, context.category, context.line, text});
}

bool openInBrowser(const QUrl &url)
{
    g_held.clear();
    g_opening = QThread::currentThreadId();
    g_passOn = qInstallMessageHandler(holdMessage);
    const bool opened = QDesktopServices::openUrl(url);
    qInstallMessageHandler(g_passOn);
    const QList<HeldMessage> held = std::exchange(g_held, {});
    if (opened) {
        for (const HeldMessage &message : held) {
            const QMessageLogContext context(message.file, message.line, message.function, message.category);
            g_passOn(message.type, context, message.text);
        }
    }
    return opened;
}

bool openHelp(const QString &page, const QUrl &url)
{
    const bool opened = g_opener ? g_opener(url) : openInBrowser(url);
    if (opened)
        return true;
    // A help command that does nothing visible leaves the user guessing: say why, and where
    // the page is, so it can be opened by hand.
    const QString native = QDir::toNativeSeparators(page);
    if (!QFileInfo(page).isFile()) {
        Prompt::instance().message(QStringLiteral("The help page cannot be found:\r\n") + native, Prompt::Ok,
                                   Prompt::Exclamation);
    } else {
        // The section too: the page is long, and the section is what the user asked for.
        const QString section = url.hasFragment() ? QLatin1Char('#') + url.fragment() : QString();
        Prompt::instance().message(QStringLiteral("No web browser could be started to show the help page. "
                                                  "Open this file in a web browser:\r\n")
                                       + native + section,
                                   Prompt::Ok, Prompt::Information);
    }
    return false;
}

// F1 that no shortcut of the window took (a shortcut takes its key before the key is
// delivered) opens the program's help page.
class HelpKey : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
            return false;
        ShowHelp(HelpCommand::Contents);
        return true;
    }
};
} // namespace

bool ShowHelp(int command, int data)
{
    const QString page = HelpFile();
    return openHelp(page, HelpUrl(page, command, data));
}

void UseHelpPage(const QString &fileName)
{
    SetHelpFile(JoinPath(HelpDirectory(), fileName));
    static QPointer<HelpKey> key;
    if (!key && QCoreApplication::instance()) {
        key = new HelpKey(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(key);
    }
}

bool ShowHelpSection(const QString &section)
{
    const QString page = HelpFile();
    QUrl url = QUrl::fromLocalFile(page);
    url.setFragment(section);
    return openHelp(page, url);
}

void UseHelpSection(QWidget *window, const QString &section)
{
    auto *key = new QShortcut(QKeySequence(Qt::Key_F1), window);
    key->setObjectName(QStringLiteral("helpKey"));
    QObject::connect(key, &QShortcut::activated, window, [section] { ShowHelpSection(section); });
}
