/*
 * Turns a recorded page into a picture and shows it as a clickable widget. Painting goes through
 * image(), which draws the page anew or returns the cached picture. The cache is filled while the
 * widget is visible and dropped when it hides.
 */
#include "PreviewPage.h"

#include "PagePainter.h"
#include "Twips.h"

#include <QMouseEvent>
#include <QPainter>

PreviewPage::PreviewPage(const RecordedPage *page, int index, QWidget *parent)
    : QWidget(parent), m_page(page), m_index(index)
{
    setObjectName(QStringLiteral("picPage_%1").arg(index));
    // Qt skips clearing the background, which works because the picture covers the whole widget
    // and is filled white first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QImage PreviewPage::image() const
{
    if (m_cache.size() == size())
        return m_cache;
    // At least one pixel each way, since a painter cannot begin on an empty image.
    QImage picture(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    // A fixed 96 dots per inch: the page's fonts come out at the size the twips give them.
    const int dotsPerMeter = qRound(96 / 0.0254);
    picture.setDotsPerMeterX(dotsPerMeter);
    picture.setDotsPerMeterY(dotsPerMeter);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    PagePainter().paint(painter, *m_page, 1.0 / Twips::PerPixel);
    painter.end();
    if (isVisible())
        m_cache = picture;
    return picture;
}

void PreviewPage::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QImage picture = image();
    painter.drawImage(event->rect(), picture, event->rect());
}

void PreviewPage::mousePressEvent(QMouseEvent *event)
{
    // Remembered so that a release counts as a click only after a left press on this page.
    m_pressed = event->button() == Qt::LeftButton;
}

void PreviewPage::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked(m_index);
    m_pressed = false;
}

void PreviewPage::hideEvent(QHideEvent *event)
{
    m_cache = QImage();
    QWidget::hideEvent(event);
}
