#pragma once

#include "Progress.h"

#include <QString>

// Where the database update shows how far it got: the two texts and the two bars of the
// dbmigrate window. The step line and the overall bar are the common progress report
// (showProgress); the detail line and the per-table bar are what the update shows besides.
// Bar widths are in twips, 0 to 6000 (60 twips are one per cent).
// Nothing is drawn until repaint(): the update repaints only at its own chosen moments,
// so a sink may simply store the values and draw them there.
//
// showProgress(text, done, total): a non-empty text names the current step (Label1); an
// empty one keeps the step shown, since the window stays up for the whole update. A total
// above 0 sets the overall bar (Fill1) to `done` of `total` of its width; none leaves the
// bar as it is. The update gives the overall bar in twips of FullWidth.
class UpdateProgress : public Progress
{
public:
    // The width of a full bar, in twips.
    static constexpr int FullWidth = 6000;

    // Names the current step, leaving the overall bar as it is.
    void showStep(const QString &text) { showProgress(text, 0, 0); }
    // Sets the overall bar, leaving the step shown.
    void showOverall(int twips) { showProgress(QString(), twips, FullWidth); }

    virtual void setDetailText(const QString &text) = 0; // record count or sub-step (Label2)
    virtual void setTableBar(int twips) = 0;             // the per-table bar (Fill2)
    virtual void repaint() = 0;
};

// A sink that shows nothing, for runs without a window.
class NoProgress : public UpdateProgress
{
public:
    void showProgress(const QString &, int, int) override {}
    void setDetailText(const QString &) override {}
    void setTableBar(int) override {}
    void repaint() override {}
};
