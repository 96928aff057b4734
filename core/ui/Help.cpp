#include "Help.h"

#include "Settings.h"

#include <QCoreApplication>
#include <QDesktopServices>

namespace {
QString g_helpFile;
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

bool ShowHelp(int command, int data)
{
    return QDesktopServices::openUrl(HelpUrl(HelpFile(), command, data));
}
