#include "GuiMiscUi.h"

#include "Clock.h"
#include "Formats.h"
#include "Prompt.h"
#include "Twips.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMoveEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

CenterPlacement CenterFormPlacement(int screenWidth, int screenHeight, int formWidth, int formHeight)
{
    CenterPlacement placement;
    if (formWidth > screenWidth || formHeight > screenHeight) {
        placement.maximise = true;
        return placement;
    }
    placement.left = (screenWidth - formWidth) / 2;
    placement.top = (screenHeight - formHeight) / 2;
    return placement;
}

namespace {

bool isFramed(const QWidget *window)
{
    // A window that asks for no frame has none, whatever Qt says of its frame before the
    // window manager has put it in place.
    return window->isVisible() && !(window->windowFlags() & Qt::FramelessWindowHint)
           && window->frameGeometry() != window->geometry();
}

QMargins frameMarginsOf(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                    frame.bottom() - inner.bottom());
}

// Keeps the frame corner PlaceWindow asked for a window that was not framed yet, until the
// window system has framed the window and said where it lies. Before the frame is there, a
// new size of the window (a minimum size set as it shows, say) would ask the window system
// for the corner of the window's own area, and its title bar would land above the place: the
// frame's corner is asked for again. Once framed, a frame that lies elsewhere is moved to the
// place, a few times at most. However slowly the window manager frames the window, the
// keeper looks again every little while, and tells the widget of a frame the window system
// knows but the widget was not told of (a window shown again where it was is framed anew
// without a move that would tell it). The keeper ends when the window system reports the
// frame there, when the window is hidden, a short while after the frame came or was last
// moved, so that it never takes a window back from where the user has moved it, or when no
// frame comes at all (no window manager).
class FrameCornerKeeper : public QObject
{
public:
    static constexpr char Name[] = "qt_frameCornerKeeper";

    static FrameCornerKeeper *of(const QWidget *window)
    {
        return window->findChild<FrameCornerKeeper *>(QLatin1String(Name), Qt::FindDirectChildrenOnly);
    }

    static void keep(QWidget *window, const QPoint &corner)
    {
        FrameCornerKeeper *keeper = of(window);
        if (!keeper)
            keeper = new FrameCornerKeeper(window);
        keeper->m_corner = corner;
        keeper->m_corrections = 0;
        keeper->m_shown = window->isVisible();
        keeper->m_lastChance.stop();
        keeper->m_noFrameYet.setRemainingTime(NoFrameMs);
        keeper->m_look.start();
    }

    void end()
    {
        // Gone for good: a placing of the window before it is deleted gets a keeper of its own.
        setObjectName(QString());
        m_window->removeEventFilter(this);
        m_lastChance.stop();
        m_look.stop();
        deleteLater();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            m_shown = true;
            break;
        case QEvent::Hide:
            // Shown and hidden again: the next showing is placed anew.
            if (m_shown)
                end();
            break;
        case QEvent::Resize:
            // A size the program gives the window asks for its place as a window's own corner;
            // one the window system reports asks for nothing. The window manager answers each
            // request in its own time: asked again with the size an earlier answer reports, it
            // would take that size back over a later one the program gave.
            if (!event->spontaneous())
                askForFrameCorner();
            check(false);
            break;
        case QEvent::Move:
            // A move the window system reports says where the window lies now.
            check(event->spontaneous());
            break;
        case QEvent::Paint:
        case QEvent::WindowActivate:
            check(false);
            break;
        default:
            break;
        }
        return false;
    }

private:
    // How long after the frame came (or was last moved) a move the window system has not
    // reported yet may still come, and how many times a frame in the wrong place is moved.
    static constexpr int SettleMs = 2000;
    static constexpr int MaxCorrections = 3;
    // How often the keeper looks for the frame itself, and how long it waits for a frame to
    // come before it takes the window for one that gets none.
    static constexpr int LookMs = 100;
    static constexpr int NoFrameMs = 60000;

    explicit FrameCornerKeeper(QWidget *window)
        : QObject(window), m_window(window)
    {
        setObjectName(QLatin1String(Name));
        m_lastChance.setSingleShot(true);
        m_lastChance.setInterval(SettleMs);
        connect(&m_lastChance, &QTimer::timeout, this, &FrameCornerKeeper::end);
        m_look.setInterval(LookMs);
        connect(&m_look, &QTimer::timeout, this, &FrameCornerKeeper::look);
        window->installEventFilter(this);
    }

    void look()
    {
        if (!m_window->isVisible())
            return;
        learnFrame();
        if (!framedNow()) {
            if (m_noFrameYet.hasExpired())
                end();
            return;
        }
        check(false);
    }

    // Qt's widget takes its frame from the moves and resizes the window system reports; the
    // window system's own word on the frame, when it says otherwise, is passed on as such a
    // report of where the window lies now.
    void learnFrame()
    {
        QWindow *handle = m_window->windowHandle();
        if (!handle || !handle->handle() || handle->frameMargins() == frameMarginsOf(m_window))
            return;
        QMoveEvent told(handle->position(), handle->position());
        QCoreApplication::sendEvent(handle, &told);
    }

    // Framed in this showing: the window system shows the window, and the widget knows its
    // frame. A frame the widget knew from an earlier showing does not count: the window
    // manager frames a window anew each time it is shown.
    bool framedNow() const
    {
        const QWindow *handle = m_window->windowHandle();
        return m_window->isVisible() && handle && handle->isExposed() && isFramed(m_window);
    }

    void askForFrameCorner()
    {
        QWindow *handle = m_window->windowHandle();
        if (m_window->isVisible() && handle && handle->handle() && !handle->isExposed())
            handle->setFramePosition(m_corner);
    }

    void check(bool reported)
    {
        if (!framedNow())
            return;
        if (!m_lastChance.isActive())
            m_lastChance.start();
        if (m_window->frameGeometry().topLeft() == m_corner) {
            if (reported)
                end();
            return;
        }
        if (m_corrections >= MaxCorrections) {
            end();
            return;
        }
        ++m_corrections;
        // The move, once made, has its own while to be reported.
        m_lastChance.start();
        // Not in the middle of the event that told: the window is moved once it is handled.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (framedNow() && m_window->frameGeometry().topLeft() != m_corner)
                    m_window->move(m_corner);
            },
            Qt::QueuedConnection);
    }

    QWidget *m_window;
    QPoint m_corner;
    int m_corrections = 0;
    bool m_shown = false;
    QTimer m_lastChance;
    QTimer m_look;
    QDeadlineTimer m_noFrameYet;
};

} // namespace

QMargins ExpectedFrame(const QWidget *window)
{
    if (!window)
        return QMargins();
    // A window that asks for no frame gets none, whatever frame the others have.
    if (window->windowFlags() & Qt::FramelessWindowHint)
        return QMargins();
    if (isFramed(window))
        return frameMarginsOf(window);
    // A window manager frames the windows of one program alike.
    for (const QWidget *other : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = other->windowType();
        if (other != window && (type == Qt::Window || type == Qt::Dialog) && isFramed(other))
            return frameMarginsOf(other);
    }
    return QMargins();
}

void PlaceWindow(QWidget *window, const QPoint &frameTopLeft)
{
    if (!window)
        return;
    if ((window->windowFlags() & Qt::FramelessWindowHint) && (window->isVisible() || window->testAttribute(Qt::WA_Resized))) {
        // Without a frame the window's own corner is the frame's. Placed as a corner that
        // includes a frame, Qt would go by a frame it guesses from the window manager's
        // parent window while that is still being made, and could keep that guess.
        window->setGeometry(QRect(frameTopLeft, window->size()));
        return;
    }
    if (isFramed(window)) {
        // The frame is known: Qt places the frame's corner.
        if (FrameCornerKeeper *keeper = FrameCornerKeeper::of(window))
            keeper->end();
        window->move(frameTopLeft);
        return;
    }
    FrameCornerKeeper::keep(window, frameTopLeft);
    QWindow *handle = window->windowHandle();
    if (!handle || !handle->handle()) {
        // Not made yet: Qt keeps the corner for the frame's.
        window->move(frameTopLeft);
        return;
    }
    // Made but not framed (hidden, or in the middle of being shown). With the frame another
    // window of the program has, the window's own area goes inside it; with none known, the
    // window system is asked for the frame's corner.
    // The widget is told the place too, so that showing it does not put it back where it was
    // (a dialog over its parent, say).
    const QMargins frame = ExpectedFrame(window);
    window->setGeometry(QRect(frameTopLeft + QPoint(frame.left(), frame.top()), window->size()));
    if (frame.isNull())
        handle->setFramePosition(frameTopLeft);
}

void CenterForm(QWidget *form)
{
    if (!form)
        return;
    QScreen *screen = form->screen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    // A window not given a size yet gets it when first shown; centred, it takes that size now.
    if (!form->isVisible() && !form->testAttribute(Qt::WA_Resized))
        form->adjustSize();
    // The frame counts: the window's outer size is what has to fit on the screen.
    const QSize outer = form->size().grownBy(ExpectedFrame(form));
    const CenterPlacement placement = CenterFormPlacement(Twips::fromPixels(area.width()),
                                                          Twips::fromPixels(area.height()),
                                                          Twips::fromPixels(outer.width()),
                                                          Twips::fromPixels(outer.height()));
    if (placement.maximise) {
        form->setWindowState(form->windowState() | Qt::WindowMaximized);
        return;
    }
    PlaceWindow(form, QPoint(area.left() + Twips::toPixels(placement.left), area.top() + Twips::toPixels(placement.top)));
}

void SelectAllText(QLineEdit *box)
{
    if (box && !box->text().isEmpty())
        box->selectAll();
}

void DigitsOnly(QLineEdit *box)
{
    if (!box)
        return;
    QString text = box->text();
    const QString before = text;
    while (!text.isEmpty() && !ReadsAsNumber(text)) {
        Prompt::instance().beep();
        text.chop(1);
    }
    if (text != before)
        box->setText(text);
}

void NoDoubleQuote(QLineEdit *box)
{
    if (!box)
        return;
    const QString text = box->text();
    if (!text.isEmpty() && text.endsWith(QLatin1Char('"'))) {
        Prompt::instance().beep();
        box->setText(text.left(text.size() - 1));
    }
}

void SetGridFont(QWidget *grid)
{
    if (!grid)
        return;
    bool chosen = false;
    const QFont font = QFontDialog::getFont(&chosen, grid->font(), grid->window());
    if (chosen)
        grid->setFont(font);
}

QLabel *AddMessageLabel(QWidget *window)
{
    auto *label = new QLabel(window);
    label->setObjectName(QStringLiteral("lblMessage"));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setWordWrap(true);
    (new QVBoxLayout(window))->addWidget(label);
    return label;
}

bool SetMessageText(QLabel *label, const QString &message)
{
    label->setText(message);
    QWidget *window = label->window();
    // A window not shown nor sized yet takes its size from its layout as it is shown, the
    // message's height with it.
    if (!window->isVisible() && !window->testAttribute(Qt::WA_Resized))
        return false;
    const int needed = window->layout()->totalHeightForWidth(window->width());
    if (needed <= window->height())
        return false;
    window->resize(window->width(), needed);
    return true;
}

std::function<void(const QString &)> ShowOnLabel(QLabel *label)
{
    return [label](const QString &message) {
        SetMessageText(label, message);
        label->repaint();
    };
}

void HoldOnScreen(QWidget *window, int seconds)
{
    window->show();
    Clock &clock = Clock::instance();
    const QDateTime noted = clock.now();
    while (window->isVisible() && noted.secsTo(clock.now()) <= seconds) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        clock.pause(250);
    }
}
