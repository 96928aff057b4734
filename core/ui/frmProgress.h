#pragma once

#include "Progress.h"

#include <QFrame>

class QLabel;
class QProgressBar;

// The small progress window: an icon, the message and, when a percentage is given, a bar.
// Shown and hidden only through ShowProgress (it is the process's progress display once
// installed); a mouse press on it hides it. It has no caption and no taskbar entry, stays
// 300 twips below the top of the screen, centred across it, and grows downward with its text.
class frmProgress : public QFrame, public Progress
{
    Q_OBJECT
public:
    explicit frmProgress(QWidget *parent = nullptr);
    ~frmProgress() override;

    void showProgress(const QString &text, int done, int total) override;

    const ProgressState &state() const { return m_state; }
    // How often a call repainted the window at once (a new text does, a moving bar does not).
    int immediateRepaints() const { return m_immediateRepaints; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void placeOnScreen();

    QLabel *Image1;
    QLabel *Label1;
    QProgressBar *pnlProgress;
    ProgressState m_state;
    int m_immediateRepaints = 0;
};

// The process's progress window, made at its first use.
frmProgress *ProgressWindow();
// What the shutdown wait runs between its sleeps: every pending event except user input, so
// the window system can show and paint the progress window with its reason while the
// user cannot act.
void KeepProgressWindowPainted();
// Makes the progress window the target of ShowProgress and lets the shutdown wait keep it painted.
void InstallProgressWindow();
