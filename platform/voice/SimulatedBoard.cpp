/*
 * Creates simulated lines and owns them; the pointers handed out stay valid while the list grows.
 */
#include "SimulatedBoard.h"

VoiceLine *SimulatedBoard::newVoice()
{
    m_lines.push_back(std::make_unique<SimulatedLine>());
    return m_lines.back().get();
}

SimulatedLine *SimulatedBoard::line(int phoneLine) const
{
    // Backwards, so the newest match wins.
    for (auto it = m_lines.rbegin(); it != m_lines.rend(); ++it) {
        if ((*it)->phoneLine() == phoneLine)
            return it->get();
    }
    return nullptr;
}
