#pragma once

#include "JobProgress.h"

#include <QPointer>

#include <QProgressDialog>

// The progress of a long print or PDF job on the desktop: a window with a bar and a Cancel
// button, shown once the work takes longer than a moment. Events are let through at every
// step so the window paints and the button can be pressed.
class QtJobProgress : public Progress
{
public:
    ~QtJobProgress() override;

    void showProgress(const QString &text, int done, int total) override;
    bool stopRequested() override;
    void finish() override;

    QProgressDialog *window() const { return m_dialog; }

private:
    QPointer<QProgressDialog> m_dialog;
};
