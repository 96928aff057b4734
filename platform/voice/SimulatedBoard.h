#pragma once

#include "SimulatedLine.h"
#include "VoiceService.h"

#include <vector>

#include <memory>

// Simulated lines for a voice service: each Voice object the hosted objects make is a new
// SimulatedLine, kept here so that a test finds it by its line number and scripts it.
class SimulatedBoard : public VoiceLineSource
{
public:
    VoiceLine *newVoice() override;

    // The newest line set to `phoneLine`, or null.
    SimulatedLine *line(int phoneLine) const;
    int count() const { return int(m_lines.size()); }

private:
    std::vector<std::unique_ptr<SimulatedLine>> m_lines;
};
