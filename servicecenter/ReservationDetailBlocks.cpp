/*
 * Prints report blocks, each from one parameterised SELECT whose columns become table rows, sub
 * headings or paragraphs. A query that fails ends its block with nothing printed, whereas the
 * person and location blocks answer an empty result with a message. The methods share the row
 * source, the job and the telephone switch, and none needs another to have run first.
 */
#include "ReservationDetailBlocks.h"

#include "Translate.h"
#include "ReportJob.h"
#include "ReportRows.h"

void ReservationDetailBlocks::PrintPersonDetails(const QString &lastName, const QString &firstName)
{
    const Result<DbRows> found = m_rows.select(QStringLiteral("SELECT * FROM Person WHERE LastName = :Last AND FirstName = :First"),
                                               {{"Last", lastName}, {"First", firstName}});
    if (!found)
        return;
    if (found->isEmpty()) {
        m_job.PrintParagraph(Translate(QStringLiteral("Unable to open person record")));
        return;
    }
    const DbRow &person = found->first();
    m_job.PrintTableRow(Translate(QStringLiteral("Reserved by")),
                        person.text("FirstName") + QLatin1Char(' ') + person.text("LastName"));
    const QString secretaryFirst = person.text("SecretaryFirst");
    const QString secretaryLast = person.text("SecretaryLast");
    // One half of the name is enough for the row; it is left out only when both are empty.
    if (!secretaryFirst.isEmpty() || !secretaryLast.isEmpty())
        m_job.PrintTableRow(Translate(QStringLiteral("Secretary")), secretaryFirst + QLatin1Char(' ') + secretaryLast);
    if (!person.text("Storage").isEmpty())
        m_job.PrintTableRow(Translate(QStringLiteral("Storage")), person.text("Storage"));
    if (m_includePhone)
        m_job.PrintTableRowPair(Translate(QStringLiteral("Phone")), person.text("Phone"),
                                Translate(QStringLiteral("Extension")), person.text("Extension"));
    // A site names its person codes in the language table; a code it does not name is
    // not printed.
    for (int n = 1; n <= 3; ++n) {
        // Translate giving the key back unchanged is the sign that the site has no name for the
        // code. For n = 2, getting "PersonCode2" back skips the column Code2; any other text
        // becomes the label of that column's value.
        const QString key = QStringLiteral("PersonCode%1").arg(n);
        const QString label = Translate(key);
        if (label != key)
            m_job.PrintTableRow(label, person.text(QStringLiteral("Code%1").arg(n)));
    }
}

void ReservationDetailBlocks::PrintReservationNotes(qint64 reservationId)
{
    const Result<DbRows> notes =
        m_rows.select(QStringLiteral("SELECT * FROM \"Note\" WHERE Reservation = :Id ORDER BY \"Key\""), {{"Id", reservationId}});
    if (!notes)
        return;
    // The indent only matters where the report is drawn.
    const double x = m_job.target() ? m_job.target()->geometry().scaleWidth / 10 : 0;
    // A reservation without notes prints nothing, not even a message.
    for (const DbRow &note : *notes) {
        // Asked before the heading, so that a break made here falls ahead of the note and not
        // between its heading and its text.
        m_job.CheckPageBreak(5);
        m_job.PrintSubHeading(note.text("NoteCategory") + QStringLiteral(": ") + note.text("Name"), x);
        m_job.PrintParagraph(note.text("Note"));
    }
}

void ReservationDetailBlocks::PrintLocationDetails(qint64 assetId)
{
    const Result<DbRows> found = m_rows.select(QStringLiteral("SELECT * FROM Asset WHERE AssetID = :Id"), {{"Id", assetId}});
    if (!found)
        return;
    if (found->isEmpty()) {
        m_job.PrintParagraph(QStringLiteral("Unable to open location record"));
        return;
    }
    const DbRow &asset = found->first();
    m_job.PrintTableRow(QStringLiteral("Location"), asset.text("Name"));
    if (!asset.text("Description").isEmpty())
        m_job.PrintTableRow(QStringLiteral("Description"), asset.text("Description"));
    // Everything below is telephone data, so a row that must print regardless of the switch
    // belongs above this return.
    if (!m_includePhone)
        return;
    // Label first, then the column it is read from; the two can differ, as "Switch Interface"
    // reads PbxGateway.
    const std::pair<const char *, const char *> phoneRows[] = {
        {"Jack", "Jack"},
        {"Port", "Port"},
        {"Station Type", "StationType"},
        {"Switch Interface", "PbxGateway"}};
    for (const auto &[label, field] : phoneRows) {
        const QString value = asset.text(QLatin1String(field));
        // Empty values are skipped one by one here, while the person block prints its Phone and
        // Extension pair even when both are empty.
        if (!value.isEmpty())
            m_job.PrintTableRow(QLatin1String(label), value);
    }
}
