/*
 * Keeps one set of texts for the whole process, built with defaults on first use; a reference
 * handed out earlier sees later changes.
 */
#include "ProgramInfo.h"

#include "DeskoraVersion.h"

#include <QCoreApplication>

namespace {
ProgramVersion &info()
{
    static ProgramVersion value{
        QStringLiteral("Deskora office hoteling and room reservation"),
        QStringLiteral("Copyright (C) 2026 The Deskora developers"),
        QStringLiteral("Desks, rooms and equipment booked by the people who use them."),
    };
    return value;
}
} // namespace

const ProgramVersion &ProgramVersionInfo()
{
    return info();
}

void SetProgramVersionInfo(const ProgramVersion &value)
{
    info() = value;
}

QString ProgramVersionNumber()
{
    // Each arg() fills the lowest place left, so the calls must stay in this order.
    return QStringLiteral("%1.%2.%3").arg(DeskoraVersion::Major).arg(DeskoraVersion::Minor).arg(DeskoraVersion::Patch);
}
