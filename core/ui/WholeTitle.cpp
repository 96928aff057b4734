#include "WholeTitle.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// Widens each window with a title bar, as it shows and when its title changes, to the width
// its title needs.
class WholeTitles : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::Show || type == QEvent::WindowTitleChange) && watched->isWidgetType())
            keepWhole(static_cast<QWidget *>(watched));
        return QObject::eventFilter(watched, event);
    }

private:
    static void keepWhole(QWidget *window)
    {
        if (!window->isWindow() || window->inherits("QMenu"))
            return;
        const Qt::WindowType kind = window->windowType();
        if (kind != Qt::Window && kind != Qt::Dialog)
            return;
        if (window->windowFlags() & Qt::FramelessWindowHint)
            return;
        if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
            return;
        const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        // The frame's edges take a few pixels on either side of the window.
        const int screenWidth = screen ? screen->availableGeometry().width() - 16 : QWIDGETSIZE_MAX;
        const int wanted = std::min({WholeTitleWidth(window->windowTitle()), window->maximumWidth(), screenWidth});
        // A minimum given by hand, once raised, no longer gives way to the layout's: the window
        // is kept no narrower than its controls need either.
        if (window->minimumWidth() < wanted)
            window->setMinimumWidth(std::min(std::max(wanted, window->minimumSizeHint().width()), window->maximumWidth()));
    }
};

} // namespace

// The caption in the title bar's (bold) font, beside the window icon and the frame's three
// buttons, each with the padding around it and the label's own. The frame shows the title as
// Qt hands it over: followed by the program's name after a dash, unless it ends in that name.
// The window manager draws the title in a font of its own, which the program cannot ask for;
// eight line heights hold a title whole under openbox's default theme.
int WholeTitleWidth(const QString &title)
{
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics metrics(font);
    const QString program = QGuiApplication::applicationDisplayName();
    const QString shown = title.isEmpty() ? program : title;
    const QString framed = shown.endsWith(program) ? shown : shown + QStringLiteral(" \u2014 ") + program;
    return metrics.horizontalAdvance(framed) + 8 * metrics.height();
}

void InstallWholeTitles()
{
    // Owned by the application object; the guard notices when that is gone (tests make more
    // than one).
    static QPointer<WholeTitles> filter;
    if (!filter) {
        filter = new WholeTitles(qApp);
        qApp->installEventFilter(filter);
    }
}
