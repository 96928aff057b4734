#pragma once

#include <QString>

// Where the database update shows how far it got: the two texts and the two bars of the
// dbmigrate window. Bar widths are in twips, 0 to 6000 (60 twips are one per cent).
// Nothing is drawn until repaint(): the update repaints only at its own chosen moments,
// so a sink may simply store the values and draw them there.
class UpdateProgress
{
public:
    // The width of a full bar, in twips.
    static constexpr int FullWidth = 6000;

    virtual ~UpdateProgress() = default;

    virtual void setStepText(const QString &text) = 0;   // the current step (Label1)
    virtual void setDetailText(const QString &text) = 0; // record count or sub-step (Label2)
    virtual void setOverall(int twips) = 0;              // the overall bar (Fill1)
    virtual void setTableBar(int twips) = 0;             // the per-table bar (Fill2)
    virtual void repaint() = 0;
};

// A sink that shows nothing, for runs without a window.
class NoProgress : public UpdateProgress
{
public:
    void setStepText(const QString &) override {}
    void setDetailText(const QString &) override {}
    void setOverall(int) override {}
    void setTableBar(int) override {}
    void repaint() override {}
};
