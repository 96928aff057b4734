#pragma once

#include <QRadioButton>

namespace Locator {

// An option whose caption wraps onto more lines when the option is given less than one line's
// width, so that a dialog of long options fits a small screen. Given its full width it shows
// the caption on one line, as a plain option does; a touch anywhere on it picks it.
class WrappingRadioButton : public QRadioButton
{
    Q_OBJECT
public:
    WrappingRadioButton(const QString &text, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    // The width of the round mark and the space after it.
    int markWidth() const;
    // The height of the round mark.
    int markHeight() const;
    // Where the caption stands in an option `width` pixels wide.
    QRect captionRect(int width) const;
};

} // namespace Locator
