#include "GuiMiscUi.h"

#include "Formats.h"
#include "Prompt.h"
#include "Twips.h"

#include <QApplication>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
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
    return window->isVisible() && window->frameGeometry() != window->geometry();
}

QMargins frameMarginsOf(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                    frame.bottom() - inner.bottom());
}

// The frame the window manager puts around `window`: its own once it is framed; before that,
// that of another framed window of the program, since a window manager frames the windows
// of one program alike; none when no window is framed (no window manager, or none shown yet).
QMargins expectedFrame(const QWidget *window)
{
    if (isFramed(window))
        return frameMarginsOf(window);
    for (const QWidget *other : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = other->windowType();
        if (other != window && (type == Qt::Window || type == Qt::Dialog) && isFramed(other))
            return frameMarginsOf(other);
    }
    return QMargins();
}

} // namespace

void PlaceWindow(QWidget *window, const QPoint &frameTopLeft)
{
    if (!window)
        return;
    QWindow *handle = window->windowHandle();
    if (handle && handle->handle() && !isFramed(window)) {
        // Made but not framed (hidden, or in the middle of being shown): the window system
        // takes the place of the window's own area, not knowing the frame yet, and the window
        // manager puts the frame around it. That area goes inside the frame the window will
        // get, so that the frame's corner lands where asked.
        const QMargins frame = expectedFrame(window);
        window->setGeometry(QRect(frameTopLeft + QPoint(frame.left(), frame.top()), window->size()));
        return;
    }
    // Not made yet, Qt keeps the corner for the frame's; framed, it knows the frame.
    window->move(frameTopLeft);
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
    const QSize outer = form->size().grownBy(expectedFrame(form));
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
    (new QVBoxLayout(window))->addWidget(label);
    return label;
}

std::function<void(const QString &)> ShowOnLabel(QLabel *label)
{
    return [label](const QString &message) {
        label->setText(message);
        label->repaint();
    };
}
