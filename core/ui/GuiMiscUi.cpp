#include "GuiMiscUi.h"

#include "Formats.h"
#include "Prompt.h"
#include "Twips.h"

#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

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

void CenterForm(QWidget *form)
{
    if (!form)
        return;
    QScreen *screen = form->screen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    // The frame counts: the window's outer size is what has to fit on the screen (a window
    // not shown yet has no frame, and its outer size is its own).
    const QSize outer = form->frameGeometry().size();
    const CenterPlacement placement = CenterFormPlacement(Twips::fromPixels(area.width()),
                                                          Twips::fromPixels(area.height()),
                                                          Twips::fromPixels(outer.width()),
                                                          Twips::fromPixels(outer.height()));
    if (placement.maximise) {
        form->setWindowState(form->windowState() | Qt::WindowMaximized);
        return;
    }
    form->move(area.left() + Twips::toPixels(placement.left), area.top() + Twips::toPixels(placement.top));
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
