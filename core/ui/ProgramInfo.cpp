#include "ProgramInfo.h"

#include <QCoreApplication>

#ifndef DESKORA_VERSION_MAJOR
#define DESKORA_VERSION_MAJOR 0
#define DESKORA_VERSION_MINOR 0
#define DESKORA_VERSION_PATCH 0
#endif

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
    return QStringLiteral("%1.%2.%3").arg(DESKORA_VERSION_MAJOR).arg(DESKORA_VERSION_MINOR).arg(DESKORA_VERSION_PATCH);
}
