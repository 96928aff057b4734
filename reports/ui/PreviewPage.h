#pragma once

#include "RecordedPage.h"

#include <QImage>
#include <QWidget>

// One page picture of the preview window: it paints a recorded page at the screen's scale
// (15 twips a pixel), and reports a click with its index.
class PreviewPage : public QWidget
{
    Q_OBJECT

public:
    PreviewPage(const RecordedPage *page, int index, QWidget *parent);

    int index() const { return m_index; }
    // The whole picture of the page at its present size.
    QImage image() const;

signals:
    void clicked(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    const RecordedPage *m_page;
    int m_index;
    mutable QImage m_cache; // only while shown: hundreds of hidden pages keep no pixels
    bool m_pressed = false;
};
