/*
 * Keeps one callable per report type, indexed by the type's number; a type outside the array is
 * ignored by set and answers an empty function.
 */
#include "QuickReportProcedures.h"

void QuickReportProcedures::set(QuickReportRun::Type type, Procedure procedure)
{
    if (type >= 0 && type < int(m_procedures.size()))
        m_procedures[type] = std::move(procedure);
}

QuickReportProcedures::Procedure QuickReportProcedures::procedure(QuickReportRun::Type type) const
{
    if (type >= 0 && type < int(m_procedures.size()))
        return m_procedures[type];
    return {};
}
