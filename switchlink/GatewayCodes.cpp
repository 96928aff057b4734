/*
 * Builds the fixed choices for a gateway's type and its two class-of-service settings, a fresh
 * list on each call, in the order written here.
 */
#include "GatewayCodes.h"

namespace GatewayCodes {

QList<Code> interfaceTypes()
{
    QList<Code> types;
    // One literal fills both fields, so changing a spelling here changes the stored code along
    // with the text shown.
    for (const char *name : {"Lucent", "Nortel M1", "Nortel SL100", "Siemens-Rolm", "CALLHOP"})
        types.append({QString::fromLatin1(name), QString::fromLatin1(name)});
    return types;
}

QList<Code> inClasses()
{
    return {
        {QStringLiteral(""), QStringLiteral("Do Not Change")},
        {QStringLiteral("UNR"), QStringLiteral("Unrestricted")},
        {QStringLiteral("TLD"), QStringLiteral("Toll Denied")},
        {QStringLiteral("SRE"), QStringLiteral("Semi-Restricted")},
        {QStringLiteral("FRE"), QStringLiteral("Fully Restricted")},
        {QStringLiteral("FR1"), QStringLiteral("Fully Restricted Class 1")},
        {QStringLiteral("FR2"), QStringLiteral("Fully Restricted Class 2")},
        {QStringLiteral("CUN"), QStringLiteral("Conditionally Unrestricted")},
        {QStringLiteral("CTD"), QStringLiteral("Conditionally Toll Denied")},
    };
}

QList<Code> outClasses()
{
    // Unlike the checked-in list, this one has no UNR. Its first code is two quote characters, not
    // empty text, so an OutClass holding it passes MultiSiteBlock's isEmpty test and DeskCallClass
    // is written with the quotes.
    return {
        {QStringLiteral("\"\""), QStringLiteral("Do Not Change")},
        {QStringLiteral("TLD"), QStringLiteral("Toll Denied")},
        {QStringLiteral("SRE"), QStringLiteral("Semi-Restricted")},
        {QStringLiteral("FRE"), QStringLiteral("Fully Restricted")},
        {QStringLiteral("FR1"), QStringLiteral("Fully Restricted 1")},
        {QStringLiteral("FR2"), QStringLiteral("Fully Restricted 2")},
        {QStringLiteral("CUN"), QStringLiteral("Condtionally Unrestricted")},
        {QStringLiteral("CTD"), QStringLiteral("Conditionally Toll Denied")},
    };
}

} // namespace GatewayCodes
