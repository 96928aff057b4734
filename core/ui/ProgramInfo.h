#pragma once

#include <QString>

// What the splash and the about box tell of the program: its version numbers and the
// texts a version resource holds (file description, legal notice, comments). Each program
// may set its own texts at start; the version numbers are the build's.
struct ProgramVersion
{
    QString fileDescription;
    QString legalCopyright;
    QString comments;
};

const ProgramVersion &ProgramVersionInfo();
void SetProgramVersionInfo(const ProgramVersion &info);

// "major.minor.revision" of this build, e.g. "4.1.0".
QString ProgramVersionNumber();
