#pragma once

#include "Outcome.h"
#include "QuickReportRun.h"

#include <array>
#include <functional>

// The report procedure of each quick report type. The quick reports dialog fills a run and
// calls the procedure of its type; a type without one is not offered yet.
class QuickReportProcedures
{
public:
    using Procedure = std::function<Outcome(QuickReportRun &run)>;

    void set(QuickReportRun::Type type, Procedure procedure);
    // The procedure of `type`; an empty function when there is none.
    Procedure procedure(QuickReportRun::Type type) const;
    bool has(QuickReportRun::Type type) const { return bool(procedure(type)); }

private:
    std::array<Procedure, 4> m_procedures;
};
