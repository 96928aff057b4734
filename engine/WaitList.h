#pragma once

#include "Database.h"
#include "Outcome.h"
#include "ReservationData.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <memory>
#include <type_traits>

// One wait-list entry (a row of table ExWaitList): a person's request for an asset, or for
// whatever the person's search profile finds, over a period, kept when the reservation
// itself was not possible. Values live in memory until Add, Save or Copy store them.
//
// The entry either works on a connection its caller hands it (and keeps open for the
// entry's life), or opens a connection of its own to DKR.MDB for its whole life, so that
// two entries of one program never share a statement.
//
// Failures of SetCurrent, Add, Save and Copy go to the error box ("Reservation Class");
// Retry runs the whole step again; the answer is then Failed with the database's error. A
// missing row is said by message and the answer Refused.
class WaitList
{
public:
    // Opens a connection of its own to DKR.MDB of the data folder, judged for the open
    // (OpenDataDatabase); see isOpen() and opened().
    WaitList();
    // Works on `db`, which the caller keeps open while the entry lives.
    explicit WaitList(Database &db);
    ~WaitList();
    WaitList(const WaitList &) = delete;
    WaitList &operator=(const WaitList &) = delete;

    bool isOpen() const { return m_db != nullptr; }
    // Done, or why the entry's own connection could not be opened.
    const Outcome &opened() const { return m_opened; }
    Database *database() const { return m_db; }

    // The entry's values in the shape of a reservation's: what an entry has no field for
    // (locked, private, password, web address) stays empty, and the ID is the RequestID.
    ReservationData values() const;
    // Takes the values a dialog asks for in one call, as Reservation::setValues does: each
    // value of `data` that differs from the entry's goes through its setter's rule below, the
    // period always does; the names go together. The ID, the full name and the fields the
    // entry has none for are not taken.
    void setValues(const ReservationData &data);

    // --- Properties
    QString SearchProfile() const { return m_searchProfile; }
    // The first 20 characters, then trimmed.
    void setSearchProfile(const QString &value);
    QString FullName() const { return m_fullName; }
    int Link() const { return m_link; }
    void setLink(int value) { m_link = value; }
    QDateTime dtmEnd() const { return m_end; }
    // Takes a date-time, a date or a text that reads as one; anything else changes nothing.
    void setDtmEnd(const QVariant &value);
    QDateTime dtmStart() const { return m_start; }
    void setDtmStart(const QVariant &value);
    void setLogName(const QString &value) { m_logName = value; }
    // Trimmed, then the first 20 characters.
    void setStrCode1(const QString &value);
    QString strCode1() const { return m_code1; }
    void setStrCode2(const QString &value);
    QString strCode2() const { return m_code2; }
    void setStrCode3(const QString &value);
    QString strCode3() const { return m_code3; }
    // Minutes from start to end, counted as the minute boundaries between them.
    int nDuration() const;
    int nReservation() const { return m_requestId; }
    // The first 20 characters, then trimmed.
    void setStrEvent(const QString &value);
    QString strEvent() const { return m_eventType; }
    void setStrOrganization(const QString &value);
    QString strOrganization() const { return m_organization; }
    QString strName() const { return m_name; }
    // The first 50 characters, then trimmed.
    void setStrName(const QString &value);
    void setNAsset(int value) { m_asset = value; }
    int nAsset() const { return m_asset; }
    // The asset's name, read afresh at every call; "Not Found " and the number when the
    // asset has no row.
    QString strAssetName();
    void setStrArea(const QString &value) { m_area = value; }
    QString strArea() const { return m_area; }
    // Splits "Last, First" into the two names (see the source); the read is the full name.
    void setStrPerson(const QString &value);
    QString strPerson() const { return m_fullName; }
    // The first 24 characters, then trimmed; the full name is rebuilt.
    void setStrLast(const QString &value);
    QString strLast() const { return m_lastName; }
    void setStrFirst(const QString &value);
    QString strFirst() const { return m_firstName; }
    int nAttendees() const { return m_attendees; }
    // A negative count changes nothing.
    void setNAttendees(int value);
    void setNPermanent(bool value) { m_permanent = value; }
    bool nPermanent() const { return m_permanent; }

    // --- Operations
    // Loads entry `requestId` (nReservation() is then its RequestID). Refused (after "Wait
    // List record not found, possibly deleted by another user") when no row has it, the
    // values then unchanged. Area, the permanent flag and the link are not stored and keep
    // what the entry held.
    Outcome SetCurrent(int requestId);
    // Stores the values as a new row; its RequestID (the entry's own number is unchanged).
    Result<int> Add();
    // Removes the entry's row; a row already gone is no error. Failed, unreported, when the
    // delete failed.
    Outcome Delete();
    // Writes the values over the entry's row. Refused when the row is gone (after "Record
    // not found, possibly deleted by another user"). An empty event name or organization
    // keeps the stored one.
    Outcome Save();
    // Stores the values as a new row, which the entry then holds; its RequestID.
    Result<int> Copy();
    // Takes the person's names as given and, when the person is stored, their
    // organization, event type and search profile. Failed only when the read failed.
    Outcome SetFromPerson(const QString &lastName, const QString &firstName);

private:
    // Runs `step` (a database call answering a Result) until it succeeds or the error box's
    // answer is not Retry; its last answer.
    template<typename Step>
    std::invoke_result_t<Step> withRetry(const QString &procedure, Step step);
    void rebuildFullName();
    // Add under the error box's procedure caption of the caller.
    Result<int> addRow(const QString &procedure);

    std::unique_ptr<Database> m_own;
    Database *m_db = nullptr;
    Outcome m_opened;
    QString m_task;

    int m_requestId = 0;
    QString m_name;
    QDateTime m_start;
    QDateTime m_end;
    QString m_searchProfile;
    QString m_eventType;
    int m_asset = 0;
    QString m_organization;
    QString m_area;
    QString m_code1, m_code2, m_code3;
    QString m_fullName;
    QString m_lastName, m_firstName;
    int m_attendees = 0;
    bool m_permanent = false;
    int m_link = 0;
    QString m_logName;
};
