#pragma once

#include "KeyedList.h"
#include "NameData.h"

#include <QDialog>

class BareWindow;
class QPushButton;

namespace Locator {

// The information box of an entry: its phone or other data as lines of name and value,
// printed from 450 twips below the top with the values in a second column that starts at
// the middle of the box; the box is as high as its lines plus two text heights, centred
// on the screen. Close, a click anywhere on it, or losing the focus hides it.
class frmInfo : public QDialog
{
    Q_OBJECT
public:
    // Lines are printed from this far below the top; the Close button stands above them.
    static constexpr int FirstLineTop = 450;
    static constexpr int BoxWidth = 6000;

    frmInfo(const QString &caption, const KeyedList<NameData> &lines, QWidget *parent = nullptr);

    // The height of a box of `lines` lines of `textHeight` twips each.
    static int fittedHeight(int lines, int textHeight) { return FirstLineTop + lines * textHeight + 2 * textHeight; }
    // Where a line's value begins, in twips: half the box's inner width.
    int valueLeft() const;
    // At a kiosk the box stands without the window manager's frame, as the kiosk's dialogs do:
    // its caption stands in the band beside Close instead.
    void setBare(bool bare);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    int textHeight() const;

    QPushButton *Command1;
    BareWindow *m_bare;

    QList<QPair<QString, QString>> m_lines;
    bool m_wasActive = false;
};

} // namespace Locator
