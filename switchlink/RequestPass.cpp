#include "RequestPass.h"

#include "Database.h"
#include "GatewayFiles.h"
#include "GuiMisc.h"
#include "MultiSiteBlock.h"
#include "PassHost.h"
#include "PreparedStatement.h"
#include "RequestRow.h"
#include "RequestText.h"
#include "Settings.h"
#include "Shutdown.h"
#include "SwitchErrors.h"

#include <QFileInfo>

#include <algorithm>

namespace {
const QString RequestPhrase = QStringLiteral(" While Processing REQ Files in Task ");
} // namespace

RequestPass::RequestPass(Database &db, PassHost &host)
    : m_db(db), m_host(host)
{
}

void RequestPass::fail(const Outcome &error)
{
    m_host.logError(error, RequestPhrase, m_taskSubject.isEmpty() ? m_task : m_task + m_taskSubject);
}

void RequestPass::setTask(const QString &task, const QString &subject)
{
    m_task = task;
    m_taskSubject = subject;
}

void RequestPass::BuildRequestFiles()
{
    setTask(QString());
    m_written = 0;
    m_marked = 0;
    m_buffer = StringBuffer();
    // Both are read afresh at every pass, so a change takes effect at the next one.
    m_multiSite = MultiSiteBlock::markerPresent(m_host.dataDirectory());
    m_passwordField = m_host.setting(PassSettings::PasswordField, QString());

    MultiSiteBlock block(m_db, m_host);
    // Check-out first: a desk is released before it is given to the next person.
    if (!runSelection(true, block) || !runSelection(false, block))
        return;
    setTask(QStringLiteral("Closing Main Recordset"));
}

bool RequestPass::runSelection(bool checkOut, MultiSiteBlock &block)
{
    setTask(checkOut ? QStringLiteral("Opening Switch End Querry") : QStringLiteral("Opening Switch Start Querry"));
    Result<std::unique_ptr<SavedQuery>> found =
        m_db.savedQuery(checkOut ? QStringLiteral("SwitchEnd") : QStringLiteral("SwitchStart"));
    if (!found) {
        fail(found.outcome());
        return false;
    }
    SavedQuery *query = found->get();
    // Kept prepared on the connection: a pass runs every few seconds.
    PreparedStatement selection = m_db.preparedQuery(query->name());
    const QStringList parameters = selection.parameterNames();
    const QString now = QStringLiteral("Now");
    if (std::any_of(parameters.cbegin(), parameters.cend(),
                    [&](const QString &name) { return name.compare(now, Qt::CaseInsensitive) != 0; })) {
        // A parameter the pass gives no value: the saved query refuses to run and says which.
        query->bind(now, Database::toSql(m_host.now()));
        if (const Result<DbRows> none = query->open(); !none)
            fail(none.outcome());
        return false;
    }
    // "Due" is decided against the program's clock, never the database's.
    if (!parameters.isEmpty())
        selection.bind(0, m_host.now());
    // Read to the end first: a row's work asks the database again and shows messages.
    ResultCells rows;
    if (!rows.read(selection)) {
        fail(selection.outcome());
        return false;
    }
    if (rows.isEmpty())
        return true;
    const ColumnIndex columns(rows.names());
    const RequestRow::Fail onError = [this](const Outcome &error) { fail(error); };
    for (qsizetype i = 0; i < rows.rows(); ++i) {
        if (!handleRow(RequestRow(rows, i, columns, onError), checkOut, block))
            return false;
    }
    return true;
}

bool RequestPass::handleRow(const RequestRow &row, bool checkOut, MultiSiteBlock &block)
{
    QString guestExtension;
    const Kind kind = checkRow(row, checkOut, &guestExtension);
    // A skipped row writes nothing and stays due: its cause may be mended later.
    if (kind == Kind::None)
        return true;
    buildText(row, checkOut, kind, guestExtension, block);
    return writeAndMark(row, checkOut);
}

RequestPass::Kind RequestPass::checkRow(const RequestRow &row, bool checkOut, QString *guestExtension)
{
    setTask(checkOut ? QStringLiteral("Checking if Reservation is Applicable")
                     : QStringLiteral("Checking if Start Reservation is applicable "));

    bool ok = false;
    const QVariant directory = row.value(QStringLiteral("InterfaceDirectory"), &ok);
    const QString directoryText = ColumnText(directory);
    if (ok && directory.isNull())
        fail(SwitchErrors::invalidUseOfNull());
    if (directoryText.trimmed().isEmpty() || !QFileInfo(GatewayDirectory(directoryText)).isDir()) {
        m_host.PostMessage(row.text(QStringLiteral("InterfaceName")) + QStringLiteral(": Interface Directory ")
                           + directoryText + QStringLiteral(" Not Available"));
        return Kind::None;
    }
    // No request goes where the programs could not take it back or where anyone may plant one.
    m_gateway.reset();
    Result<DataFolder> gateway = JudgeGatewayFolder(GatewayDirectory(directoryText), SiteFolder::OnRefusal::GoesOn);
    if (!gateway) {
        m_host.PostMessage(row.text(QStringLiteral("InterfaceName")) + QStringLiteral(": ") + gateway.reason());
        return Kind::None;
    }
    // Gone since it was looked at: nothing is written by its name instead.
    if (!gateway->exists()) {
        m_host.PostMessage(row.text(QStringLiteral("InterfaceName")) + QStringLiteral(": Interface Directory ")
                           + directoryText + QStringLiteral(" Not Available"));
        return Kind::None;
    }
    m_gateway = gateway.take();

    const QString lastName = row.text(QStringLiteral("LastName"));
    const QString firstName = row.text(QStringLiteral("FirstName"));
    const QString area = row.text(QStringLiteral("BuildingArea"));
    // Exact comparisons: an area limit is a code, and so is the reservation's name.
    if (!area.isEmpty() && area != row.text(QStringLiteral("Area")) && area != row.text(QStringLiteral("Area2"))
        && area != row.text(QStringLiteral("Area3"))) {
        Result<std::unique_ptr<SavedQuery>> query = m_db.savedQuery(QStringLiteral("SwitchGuest"));
        Result<DbRows> found = query.outcome();
        if (query) {
            (*query)->bind(QStringLiteral("RID"), row.value(QStringLiteral("ID")));
            found = (*query)->open();
        }
        // Without an answer no guest extension is assumed.
        if (!found)
            fail(found.outcome());
        if (!found || found->isEmpty()) {
            m_host.PostMessage(row.text(QStringLiteral("PbxGateway")) + QStringLiteral(": Person ") + lastName
                               + QStringLiteral(", ") + firstName
                               + QStringLiteral(" from outside of interface area limit ") + area);
            return Kind::None;
        }
        *guestExtension = ColumnText(found->first().value(QStringLiteral("DefaultExtension")));
        return Kind::Guest;
    }

    const QVariant name = row.value(QStringLiteral("Name"));
    if (!name.isNull() && name.toString() != lastName + QStringLiteral(", ") + firstName)
        return Kind::None; // a meeting or other named event: no one to forward
    return Kind::Person;
}

void RequestPass::buildText(const RequestRow &row, bool checkOut, Kind kind, const QString &guestExtension,
                            MultiSiteBlock &block)
{
    m_buffer.Clear();
    setTask(checkOut ? QStringLiteral("Starting to Process Reservation End")
                     : QStringLiteral("Opening Start Temporary File "));
    m_buffer.Append(checkOut ? QStringLiteral("[CHECKOUT]\r\n") : QStringLiteral("[CHECKIN]\r\n"));

    const QString id = row.text(QStringLiteral("ID"));
    setTask(QStringLiteral("Setting Desk Extension for "), id);
    AppendLine(m_buffer, QStringLiteral("Desk Extension="), ReplaceLastDot(row.text(QStringLiteral("DefaultExtension"))));
    setTask(QStringLiteral("Setting Port for "), id);
    AppendLine(m_buffer, QStringLiteral("Port="), row.text(QStringLiteral("Port")));
    setTask(QStringLiteral("Setting Jack for "), id);
    AppendLine(m_buffer, QStringLiteral("Jack="), row.text(QStringLiteral("Jack")));
    setTask(QStringLiteral("Setting Customer for "), id);
    AppendLine(m_buffer, QStringLiteral("Customer="), row.text(QStringLiteral("UserNumber")));
    setTask(QStringLiteral("Setting Set Type for "), id);
    AppendLine(m_buffer, QStringLiteral("SetType="), row.text(QStringLiteral("StationType")));
    if (checkOut) {
        const QString outClass = row.text(QStringLiteral("OutClass"));
        if (!outClass.isEmpty())
            AppendLine(m_buffer, QStringLiteral("Call Class="), outClass);
    }

    setTask(QStringLiteral("Setting User Extension for "), id);
    const auto secondExtension = [&] {
        const QString extension2 = row.text(QStringLiteral("DefaultExtension2"));
        bool overflow = false;
        const bool positive = IsPositiveSecondExtension(extension2, &overflow);
        if (overflow)
            fail(SwitchErrors::overflow());
        if (positive)
            AppendLine(m_buffer, QStringLiteral("Extension2="), ReplaceLastDot(extension2));
    };
    if (kind == Kind::Guest) {
        AppendLine(m_buffer, QStringLiteral("User Extension="), guestExtension);
        secondExtension();
    } else {
        const QString extension = row.text(QStringLiteral("Extension"));
        AppendLine(m_buffer, QStringLiteral("User Extension="), checkOut ? extension : ReplaceLastDot(extension));
        secondExtension();
        const QString len = row.text(QStringLiteral("Len"));
        if (!len.isEmpty())
            AppendLine(m_buffer, QStringLiteral("Software Len="), len);
        const QString key = row.text(QStringLiteral("Key"));
        bool notNumber = false;
        const bool positive = IsGreaterThanZero(key, &notNumber);
        if (notNumber)
            fail(SwitchErrors::typeMismatch()); // the comparison cannot be made: the line is written
        if (positive || notNumber)
            AppendLine(m_buffer, QStringLiteral("Software Key="), key);
    }

    setTask(QStringLiteral("Setting Person Name for "), id);
    AppendLine(m_buffer, QStringLiteral("User Name="),
               RequestName(row.text(QStringLiteral("LastName")), row.text(QStringLiteral("FirstName"))));

    if (!m_passwordField.isEmpty()) {
        setTask(checkOut ? QStringLiteral("Setting SCPW for CALLHOP installations from field ")
                         : QStringLiteral("Setting SCPW for CALLHOP installations from Field "),
                m_passwordField);
        // The password goes into the request only; it is never posted.
        bool ok = false;
        const QString password = ColumnText(row.value(m_passwordField, &ok));
        if (!ok) {
            row.value(m_passwordField); // the value cannot be read either
            AppendLine(m_buffer, QStringLiteral("SCPW="), QString());
        } else if (!password.isEmpty()) {
            AppendLine(m_buffer, QStringLiteral("SCPW="), password);
        }
    }

    block.append(row, m_buffer, checkOut, m_multiSite);
}

bool RequestPass::writeAndMark(const RequestRow &row, bool checkOut)
{
    const qint64 id = row.value(QStringLiteral("ID")).toLongLong();
    const QString name = RequestFileName(checkOut, id);
    const QString directory = row.text(QStringLiteral("InterfaceDirectory"));
    setTask(QStringLiteral("Updating Reservation Record for "), checkOut ? name : WithBackslash(directory) + name);

    // The mark is taken before the file is written and committed only once the file is in
    // place: a database that cannot be written means no request at all, never a request
    // that the next pass writes again. The answering side may have taken an earlier file
    // already, so the file's presence cannot stand for the mark.
    Transaction mark(m_db);
    if (!mark.isActive())
        return markFailed(mark.begun());
    // Only a reservation still unmarked: another pass may have marked it since the selection.
    const QString sql = checkOut ? QStringLiteral("UPDATE Reservation SET TLockEnd = 1 WHERE ID = :ID AND TLockEnd = 0")
                                 : QStringLiteral("UPDATE Reservation SET TLockStart = 1 WHERE ID = :ID AND TLockStart = 0");
    const Result<DbChange> marked = m_db.execute(sql, {{QStringLiteral("ID"), id}});
    if (!marked)
        return markFailed(marked.outcome());
    if (marked->affected == 0)
        return true;

    // Written into the folder judged for this row, whatever has been put in its place since;
    // said as the row names it.
    const QString path = JoinPath(GatewayDirectory(directory), name);
    const QString target = JoinPath(m_gateway->folderPath(), name);
    const Outcome written = WriteWholeFile(target, RequestBytes(m_buffer.Value() + QStringLiteral("\r\n")));
    if (!written)
        fail(Outcome::failed(m_gateway->shown(written.reason(), path.chopped(name.size())), written.number()));
    if (!QFileInfo(target).isFile()) {
        m_host.PostMessage(path + QStringLiteral(" Created but not Found!"));
        return true;
    }
    // An older file of the same name is not this request: only a completed write marks.
    if (!written)
        return true;
    ++m_written;
    if (const Outcome committed = mark.commit(); !committed)
        return markFailed(committed);
    ++m_marked;
    return true;
}

bool RequestPass::markFailed(const Outcome &failure)
{
    fail(failure);
    // A database that another program keeps locked stays locked for a while: every further
    // reservation would wait out the busy time-out in turn. The rest waits for the next pass.
    return failure.number() != ErrorNumber::Busy;
}
