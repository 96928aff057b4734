/*
 * Adds the site-dependent lines of a switch request to a buffer the caller owns. The append method
 * writes the person's lines, then the phantom number, then the desk's lines, reading them from one
 * joined row. The phantom number comes from the person's own phone entries if there is one,
 * otherwise from the shared pool, where a check-in takes a number and a check-out gives it back.
 * Failures are reported through the row and the block goes on, so a request can be complete except
 * for the values that could not be read.
 */
#include "MultiSiteBlock.h"

#include "DataFolder.h"
#include "Database.h"
#include "GuiMisc.h"
#include "PassHost.h"
#include "PhantomPool.h"
#include "RequestRow.h"
#include "RequestText.h"
#include "Settings.h"
#include "StringBuffer.h"
#include "SwitchErrors.h"

namespace {
// The row carries a SiteID for the person and one for the gateway, so the table name is needed to
// tell them apart.
const QString PersonSite = QStringLiteral("Person.SiteID");
const QString GatewaySite = QStringLiteral("PbxGateway.SiteID");
} // namespace

MultiSiteBlock::MultiSiteBlock(Database &db, PassHost &host)
    : m_db(db), m_host(host)
{
}

bool MultiSiteBlock::markerPresent(const QString &dataDirectory)
{
    // Only the file's presence counts; its contents are not read here.
    return FileExists(JoinPath(dataDirectory, QStringLiteral("DKRGLOBAL.TXT")));
}

// Looks up one phone entry by the person's names and the type. Sets isFound in every case, so
// callers can reuse one flag from call to call.
QString MultiSiteBlock::phoneNumber(const RequestRow &row, const QString &type, bool *isFound)
{
    Result<std::unique_ptr<SavedQuery>> query = m_db.savedQuery(QStringLiteral("PersonPhoneType"));
    // Starts out holding the outcome of fetching the query, so a query that could not be had and
    // one that failed to open end in the same error branch below.
    Result<DbRows> found = query.outcome();
    if (query) {
        (*query)
            ->bind(QStringLiteral("LName"), row.text(QStringLiteral("LastName")))
            .bind(QStringLiteral("FName"), row.text(QStringLiteral("FirstName")))
            .bind(QStringLiteral("PType"), type);
        found = (*query)->open();
    }
    if (!found) {
        // The test could not be made: it counts as passed, with nothing to write.
        row.fail(found.outcome());
        *isFound = true;
        // With isFound true and no text, a failed Global TN lookup makes the caller write MADN=Y
        // with an empty number and leave the pool alone.
        return QString();
    }
    const DbRows &rows = *found;
    *isFound = !rows.isEmpty();
    // When several rows match, the first one the query returns is used.
    return *isFound ? ColumnText(rows.first().value(QStringLiteral("Number"))) : QString();
}

void MultiSiteBlock::poolStep(const RequestRow &row, StringBuffer &buffer, bool checkOut)
{
    // The pool lies beside DKR.MDB, in the folder judged for the pass, unless the settings name
    // a folder of its own, which is judged as a data folder is, at every pass.
    const QString directory = m_host.setting(PassSettings::TNPool, QString());
    const Result<DataFolder> folder = directory.isEmpty()
                                          ? DataFolder::beside(m_db, m_host.dataDirectory())
                                          : DataFolder::judge(directory, SiteFolder::OnRefusal::GoesOn,
                                                              DataFolder::Settings::NotRead,
                                                              QStringLiteral("phantom number pool's folder"));
    // A folder that was refused must not leave here: it goes on to the error branch below, so that
    // the refusal is reported and not taken for an installation without a pool.
    if (folder && !PhantomPool::isIn(*folder))
        return; // no pool at this installation: nothing to take or give back

    const QString site = row.text(PersonSite);
    bool idOk = false;
    const qint64 reservation = row.value(QStringLiteral("ID"), &idOk).toLongLong();

    // Turns a refused folder into a failed open, so both share one error path.
    Result<std::unique_ptr<PhantomPool>> opened =
        folder ? PhantomPool::open(*folder) : Result<std::unique_ptr<PhantomPool>>(folder.outcome());
    if (!opened) {
        // Every later step of the pool fails on the missing database: the selection, its
        // test, the two reads, the edit, the update and the close each log an error. The
        // test counts as passed, so the number lines stand without values.
        row.fail(opened.outcome());
        for (int step = 0; step < 7; ++step)
            row.fail(SwitchErrors::objectNotSet());
        AppendLine(buffer, QStringLiteral("CheckeePhantomTN="), QString());
        AppendLine(buffer, QStringLiteral("CheckeePhantomDN="), QString());
        // A check-in already has its MADN=N from append, written before this call; only a
        // check-out still needs it.
        if (checkOut)
            buffer.Append(QStringLiteral("MADN=N\r\n"));
        return;
    }
    PhantomPool &pool = **opened;

    if (checkOut) {
        // Release is given the same pair as take: the person's site and the reservation's ID. When
        // it succeeds but hands back no number, nothing is written, not even MADN=N.
        const Result<PhantomPool::Taken> released = pool.release(site, reservation);
        if (!released) {
            row.fail(released.outcome());
        } else if (const PhantomPool::Taken &number = *released) {
            AppendLine(buffer, QStringLiteral("CheckeePhantomTN="), number->tn);
            AppendLine(buffer, QStringLiteral("CheckeePhantomDN="), number->defaultExtension);
            buffer.Append(QStringLiteral("MADN=N\r\n"));
        }
        return;
    }

    const Result<PhantomPool::Taken> taken = pool.take(site, reservation);
    if (!taken) {
        row.fail(taken.outcome());
    } else if (const PhantomPool::Taken &number = *taken) {
        AppendLine(buffer, QStringLiteral("CheckeePhantomTN="), number->tn);
        AppendLine(buffer, QStringLiteral("CheckeePhantomDN="), ReplaceLastDot(number->defaultExtension));
        return;
    }
    // Reached both when take failed and when it had no number to give. With person and gateway
    // both at site A nothing more is said; with the person at A and the gateway at B the error is
    // counted and the warning posted.
    const QString gatewaySite = row.text(GatewaySite);
    if (gatewaySite != site) { // exact: the sites are codes
        m_host.countError();
        m_host.PostMessage(QStringLiteral("WARNING: Available Pool Phantom TN Not Found for Site: ") + gatewaySite);
    }
}

void MultiSiteBlock::append(const RequestRow &row, StringBuffer &buffer, bool checkOut, bool multiSite)
{
    // Reports an overflow but still hands back the text; callers write it only when the flag says
    // positive.
    const auto secondExtension = [&](bool *positive) {
        const QString text = row.text(QStringLiteral("DefaultExtension2"));
        bool overflow = false;
        *positive = IsPositiveSecondExtension(text, &overflow);
        if (overflow)
            row.fail(SwitchErrors::overflow());
        return text;
    };

    // A check-out without multiSite adds nothing at all; a check-in without it adds at most the
    // second extension at the end.
    if (multiSite) {
        const QString name = RequestName(row.text(QStringLiteral("LastName")), row.text(QStringLiteral("FirstName")));
        AppendLine(buffer, QStringLiteral("CheckeeSoftTN="), row.text(QStringLiteral("Len")));
        AppendLine(buffer, QStringLiteral("CheckeeSoftKey="), row.text(QStringLiteral("Key")));
        AppendLine(buffer, QStringLiteral("CheckeeSite="), row.text(PersonSite));
        AppendLine(buffer, QStringLiteral("CheckeeExten="), ReplaceLastDot(row.text(QStringLiteral("Extension"))));
        AppendLine(buffer, QStringLiteral("CheckeeName="), name);

        bool found = false;
        const QString globalTn = phoneNumber(row, QStringLiteral("Global TN"), &found);
        if (found) {
            buffer.Append(QStringLiteral("MADN=Y\r\n"));
            AppendLine(buffer, QStringLiteral("CheckeePhantomTN="), globalTn);
            if (checkOut)
                AppendLine(buffer, QStringLiteral("CheckeePhantomDN="),
                           ReplaceLastDot(row.text(QStringLiteral("Extension"))));
        } else {
            // Here the line comes before the pool's numbers and stands even if the pool gives
            // none. On a check-out poolStep writes it, after the numbers.
            if (!checkOut)
                buffer.Append(QStringLiteral("MADN=N\r\n"));
            poolStep(row, buffer, checkOut);
        }

        // This lookup and the next run whichever way the phantom number was settled above; a
        // person without the phone type gets no line.
        const QString globalDn = phoneNumber(row, QStringLiteral("Global DN"), &found);
        if (found)
            AppendLine(buffer, QStringLiteral("CheckeePhantomDN="), globalDn);
        const QString forward = phoneNumber(row, QStringLiteral("Global Forward"), &found);
        if (found)
            AppendLine(buffer, QStringLiteral("DeskForward="), forward);

        const QString deskExtension = row.text(QStringLiteral("DefaultExtension"));
        AppendLine(buffer, QStringLiteral("DeskSite="), row.text(GatewaySite));
        AppendLine(buffer, QStringLiteral("DeskExten="), ReplaceLastDot(deskExtension));
        // The label keeps the extension as stored, while DeskExten passes it through
        // ReplaceLastDot. With DefaultExtension 2041, a check-out names the desk "Not Reserved
        // 2041" and a check-in gives it the person's name.
        AppendLine(buffer, QStringLiteral("DeskExtenName="),
                   checkOut ? QStringLiteral("Not Reserved ") + deskExtension : name);
        AppendLine(buffer, QStringLiteral("DeskTN="), row.text(QStringLiteral("Port")));
        if (checkOut) {
            bool positive = false;
            const QString extension2 = secondExtension(&positive);
            if (positive) {
                AppendLine(buffer, QStringLiteral("DeskExten2="), ReplaceLastDot(extension2));
                AppendLine(buffer, QStringLiteral("DeskExten2Name="), QStringLiteral("Not Reserved ") + extension2);
            }
        }
        const QString outClass = row.text(QStringLiteral("OutClass"));
        if (!outClass.isEmpty())
            AppendLine(buffer, QStringLiteral("DeskCallClass="), outClass);
        AppendLine(buffer, QStringLiteral("DeskSetType="), row.text(QStringLiteral("StationType")));
    }

    // A check-in names the desk's second extension in every installation.
    if (!checkOut) {
        // Kept outside the multiSite branch so that single-site check-ins get these lines too. In
        // a multi-site check-in they follow DeskSetType, whereas a check-out has its own pair
        // before DeskCallClass.
        bool positive = false;
        const QString extension2 = secondExtension(&positive);
        if (positive) {
            AppendLine(buffer, QStringLiteral("DeskExten2="), ReplaceLastDot(extension2));
            AppendLine(buffer, QStringLiteral("DeskExten2Name="),
                       RequestName(row.text(QStringLiteral("LastName")), row.text(QStringLiteral("FirstName"))));
        }
    }
}
