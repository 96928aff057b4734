/*
 * Fills a DialogSetUp for one action of the reservation dialog. build picks the method for the
 * kind; each method starts from begin, chooses its tabs and then fills in calendars, hours and
 * texts. Methods that act on an existing item load it first into the shared reservation or
 * wait-list object and read its fields from there. A failed load or a failed check marks the
 * set-up as refused and returns early with what was filled so far. The search list is shared as
 * well: a person's criteria have to be read into it before searchProfiles compares a profile name
 * with it.
 */
#include "ReservationSetUp.h"

#include "Database.h"
#include "DialogText.h"
#include "DialogMoment.h"
#include "ErrorBox.h"
#include "Formats.h"
#include "Translate.h"
#include "ListKind.h"
#include "OutcomeContext.h"
#include "ReservationAction.h"
#include "ReferenceLists.h"
#include "Reservation.h"
#include "SearchProfileList.h"
#include "WaitList.h"

namespace {

// The tabs of the actions, by their untranslated text and tooltip.
enum class Tabs {
    Reservation, // Duration, Reservation Attributes, Pick Room
    WaitList,    // Duration, Wait List Attributes, Pick Room
    Start,       // Start Date
    End,         // End Date
    Duration,    // Duration
};

QList<DialogSetUp::Tab> tabs(Tabs which)
{
    // The untranslated text is kept as the first field and only the other two go through
    // Translate, so a tab can be recognized by the same key in every language.
    const auto tab = [](const char *text, const char *tip) {
        const QString key = QString::fromLatin1(text);
        return DialogSetUp::Tab{key, Translate(key), Translate(QString::fromLatin1(tip))};
    };
    const DialogSetUp::Tab duration = tab("Duration", "Start and End Times");
    const DialogSetUp::Tab room = tab("Pick Room", "Choose a Particular Room");
    switch (which) {
    case Tabs::Reservation:
        return {duration, tab("Reservation Attributes", "Organization, Space Type, Search Profile, etc."), room};
    case Tabs::WaitList:
        return {duration, tab("Wait List Attributes", "Organization, Space Type, Search Profile, etc."), room};
    case Tabs::Start:
        return {tab("Start Date", "Start Date")};
    case Tabs::End:
        return {tab("End Date", "End Date")};
    case Tabs::Duration:
        break;
    }
    // Tabs::Duration breaks out of the switch to here, which also gives the function a return
    // value on the path after the switch.
    return {duration};
}

// Advises changing the end instead, which is possible because changeReservationEnd accepts a
// reservation that has started.
QString startedMessage()
{
    return sentences({"Reservation has already started.",
                      "Moving a started reservation will result in incorrect move-out or disconnect messages being sent.",
                      "It is recommended to change the end time and/or make a new reservation instead."});
}

QString endedMessage()
{
    return sentences({"Reservation has already Ended.", "Move-out or disconnect messages may have already been sent.",
                      "It is recommended to make a new reservation instead."});
}

// Only sets the flag and the text: the caller must still return, and fields filled before stay as
// they are. An empty message is used when the load has already told the user.
void refuse(DialogSetUp *setUp, const QString &message)
{
    setUp->refused = true;
    setUp->message = message;
}

// A slider that shows an existing hour: enabled, shown with the part-day setting.
DialogSetUp::Slider hourSlider(int hour, const SetUpInput &in)
{
    return {hour, true, in.partDays};
}

// A calendar that shows `selected` between two dates.
DialogSetUp::Calendar shownCalendar(const QDate &selected, const QDate &earliest, const QDate &latest)
{
    return {true, selected, earliest, latest};
}

// The last day offered by open-ended calendars. A day missing from the target year becomes the
// last one of its month: 29 February 2000 gives 28 February 2100.
QDate hundredYears(const QDate &today)
{
    return today.addYears(100);
}

} // namespace

ReservationSetUp::ReservationSetUp(Database &db, const ReferenceLists &lists, Reservation &reservation,
                                   WaitList &waitList, SearchProfileList &searchList)
    : m_db(db), m_lists(lists), m_reservation(reservation), m_waitList(waitList), m_searchList(searchList)
{
}

// Each call builds a new set-up, but the working objects keep the item it loaded, so a later build
// replaces what an earlier one left in them.
DialogSetUp ReservationSetUp::build(DialogDispatch::SetUpKind kind, const SetUpInput &input)
{
    switch (kind) {
    case DialogDispatch::NewReservation:
        return newReservation(input);
    case DialogDispatch::NewWaitList:
        return newWaitList(input);
    case DialogDispatch::FromWaitList:
        return fromWaitList(input);
    case DialogDispatch::ChangeReservationStart:
        return changeReservationStart(input);
    case DialogDispatch::ChangeWaitListStart:
        return changeWaitListStart(input);
    case DialogDispatch::ChangeReservationEnd:
        return changeReservationEnd(input);
    case DialogDispatch::ChangeWaitListEnd:
        return changeWaitListEnd(input);
    case DialogDispatch::MoveReservation:
        return moveReservation(input);
    case DialogDispatch::MoveWaitList:
        return moveWaitList(input);
    case DialogDispatch::GapReservation:
        return gap(input, true);
    case DialogDispatch::GapWaitList:
        return gap(input, false);
    case DialogDispatch::GuestExtension:
        return guestExtension(input);
    case DialogDispatch::NoSetUpKind:
        break;
    }
    // NoSetUpKind ends here with a default set-up: begin has not run, so there is no caption, and
    // no item is loaded.
    return {};
}

// Both calendars begin at today with a range of a hundred years either way. Most set-ups replace
// or hide them; fromWaitList changes only the selected days and so keeps this wide range. The tabs
// are left to the caller.
DialogSetUp ReservationSetUp::begin(const char *caption, const SetUpInput &in) const
{
    DialogSetUp setUp;
    setUp.caption = Translate(QString::fromLatin1(caption));
    const QDate today = in.now.date();
    setUp.from = shownCalendar(today, today.addYears(-100), hundredYears(today));
    setUp.through = setUp.from;
    return setUp;
}

// On true the row of in.key is the current item and its fields may be read. On false the set-up is
// already refused and the caller has to return it at once, since the working object does not hold
// the requested item.
bool ReservationSetUp::loadReservation(const SetUpInput &in, DialogSetUp *setUp)
{
    // SetCurrent says itself that the row is gone; the set-up only stops.
    if (!m_reservation.SetCurrent(in.key)) {
        refuse(setUp, QString());
        return false;
    }
    return true;
}

// Callers that show or use the start as a day still to be chosen pass true for moveUp;
// changeWaitListEnd and gap pass false and so see the start as it was stored.
bool ReservationSetUp::loadWaitList(const SetUpInput &in, bool moveUp, DialogSetUp *setUp)
{
    if (!m_waitList.SetCurrent(in.key)) {
        refuse(setUp, QString());
        return false;
    }
    // A start that has passed moves up to today at midnight, in the entry only.
    const QDateTime today(in.now.date(), QTime(0, 0), Qt::UTC);
    // With now on 10 May at 09:00, a start on 3 May becomes 10 May 00:00. A start on 10 May at
    // 00:00 or later stays, even when its hour has passed, because the comparison is with midnight
    // and not with now.
    if (moveUp && m_waitList.dtmStart() < today)
        m_waitList.setDtmStart(today);
    return true;
}

// Compares with the exact moment, not the day: at 15:00 a reservation that began at 14:00 today is
// refused, while one beginning at exactly 15:00 is not. It reads the current reservation, so
// loadReservation must have succeeded first.
bool ReservationSetUp::startedOrEnded(const QDateTime &now, DialogSetUp *setUp) const
{
    // The start first: a reservation that started and ended gets the started message.
    if (m_reservation.dtmStart() < now)
        refuse(setUp, startedMessage());
    else if (m_reservation.dtmEnd() < now)
        refuse(setUp, endedMessage());
    return setUp->refused;
}

// An asset of 0 stands for no location and gives an empty name without a lookup.
QString ReservationSetUp::assetName(int asset) const
{
    return asset != 0 ? m_lists.AssetNameFromId(asset) : QString();
}

// The two lists come from the reference lists, the two texts from the caller: the opener's area
// and event type for a new item, the item's own for an existing one.
void ReservationSetUp::quickSearch(DialogSetUp *setUp, const QString &area, const QString &eventType) const
{
    setUp->areaItems = m_lists.FillComboBox(PickListType::Areas);
    setUp->eventItems = m_lists.FillComboBox(PickListType::EventTypes);
    setUp->areaSearch = area;
    setUp->eventSearch = eventType;
}

// LoadSearch takes no argument, so the name has to be set on the list before it runs. Afterwards
// the shared list holds this profile instead of the criteria read for a person.
QStringList ReservationSetUp::loadProfile(const QString &name)
{
    m_searchList.Clear();
    m_searchList.setName(name);
    m_searchList.LoadSearch();
    return m_searchList.FillCombo();
}

// The "Search Profile" box filled and set to `profile`: its change loads that profile's
// criteria and empties the location choice. An empty name, or the profile the list holds
// already, keeps the criteria read for the person (their own location and areas first).
void ReservationSetUp::searchProfiles(DialogSetUp *setUp, const QString &profile)
{
    setUp->searchItems = m_lists.FillComboBox(PickListType::SearchProfiles);
    setUp->search = profile;
    // The names are compared without regard to case, so "lakeside" does not reload a list that
    // already holds "Lakeside". Loading again would replace the criteria that ReadFromPerson put
    // there.
    if (!profile.isEmpty() && profile.compare(m_searchList.Name(), Qt::CaseInsensitive) != 0)
        setUp->criteria = loadProfile(profile);
    else
        setUp->criteria = m_searchList.FillCombo();
    // loadProfile does not touch the location, so it is emptied here. A set-up that wants to keep
    // a location must assign it after this call, as fromWaitList does.
    setUp->assetName = QString();
}

DialogSetUp ReservationSetUp::newReservation(const SetUpInput &in)
{
    DialogSetUp s = begin("Create New Reservation", in);
    s.tabs = tabs(Tabs::Reservation);
    const QDate today = in.now.date();
    // A new reservation cannot start in the past, so the range from begin is narrowed to start at
    // today.
    s.from = shownCalendar(today, today, hundredYears(today));
    s.through = s.from;
    // With part days on, the slider is enabled and shown. With them off it is hidden and its
    // enabled state is left unset, but the default hour is still carried, such as 0 for the start
    // and 24 for the end.
    s.start = {in.defaultStart, in.partDays ? std::optional<bool>(true) : std::nullopt, in.partDays};
    s.end = {in.defaultEnd, in.partDays ? std::optional<bool>(true) : std::nullopt, in.partDays};

    // An empty opener stands in when there is none, so the fields below can be read without
    // testing the optional each time.
    const SetUpInput::Opener opener = in.opener.value_or(SetUpInput::Opener{});
    s.criterion = opener.searchProfile;
    s.person = DialogSetUp::Person{opener.last, opener.first};
    s.name = opener.last + QStringLiteral(", ") + opener.first;
    s.assetName = QString();
    s.eventType = opener.eventType;
    s.organization = opener.organization;
    // The person's criteria go into the list before searchProfiles runs, because that call decides
    // by the name in the list whether the opener's profile still has to be loaded.
    m_searchList.Clear();
    m_searchList.ReadFromPerson(s.person->lastName, s.person->firstName);
    s.criteria = m_searchList.FillCombo();
    searchProfiles(&s, opener.searchProfile);
    quickSearch(&s, opener.area1, opener.eventType);
    return s;
}

DialogSetUp ReservationSetUp::newWaitList(const SetUpInput &in)
{
    DialogSetUp s = begin("Create New Wait List", in);
    // Checked before tabs, hours or texts are filled, so a refused set-up carries only what begin
    // gave it.
    if (in.targetType != ReservationAction::TargetWaitList) {
        refuse(&s, Translate(QStringLiteral("Invalid Target Type")));
        return s;
    }
    s.tabs = tabs(Tabs::WaitList);
    const QDate today = in.now.date();
    s.from = shownCalendar(today, today, hundredYears(today));
    s.through = s.from;
    s.start = {in.defaultStart, in.partDays ? std::optional<bool>(true) : std::nullopt, in.partDays};
    s.end = {in.defaultEnd, in.partDays ? std::optional<bool>(true) : std::nullopt, in.partDays};

    // Unlike newReservation, this sets no person and no criteria and leaves the shared search list
    // as it was; the profile appears only as the criterion text.
    const SetUpInput::Opener opener = in.opener.value_or(SetUpInput::Opener{});
    s.assetName = QString();
    s.criterion = opener.searchProfile;
    s.name = opener.last + QStringLiteral(", ") + opener.first;
    s.eventType = opener.eventType;
    s.organization = opener.organization;
    quickSearch(&s, opener.area1, opener.eventType);
    return s;
}

DialogSetUp ReservationSetUp::fromWaitList(const SetUpInput &in)
{
    DialogSetUp s = begin("Create New Reservation from Wait List", in);
    s.tabs = tabs(Tabs::Reservation);
    if (!loadWaitList(in, true, &s))
        return s;
    const DialogMoment start = DialogMoment::fromStart(m_waitList.dtmStart());
    const DialogMoment end = DialogMoment::fromEnd(m_waitList.dtmEnd());
    // Only the selected days change here; the range stays the one from begin, a hundred years
    // either side of today.
    s.from.selected = start.date();
    s.through.selected = end.date();
    s.start = hourSlider(start.hour(), in);
    s.end = hourSlider(end.hour(), in);
    s.permanent = m_waitList.nPermanent();

    // The reservation is the entry's person's, whoever's window the dialog came from.
    s.person = DialogSetUp::Person{m_waitList.strLast(), m_waitList.strFirst()};
    m_searchList.Clear();
    // Kept in a local because searchProfiles empties the location; it is put back after both
    // branches.
    const QString entryAsset = assetName(m_waitList.nAsset());
    // An entry with neither profile nor location falls back on the person's criteria, and a
    // non-empty opener's profile with another name then replaces them. An entry with a location
    // but no profile goes to the other branch: the person is not read, so the criteria are those
    // of the list just cleared.
    if (m_waitList.SearchProfile().isEmpty() && m_waitList.nAsset() == 0) {
        m_searchList.ReadFromPerson(s.person->lastName, s.person->firstName);
        s.criteria = m_searchList.FillCombo();
        searchProfiles(&s, in.opener ? in.opener->searchProfile : m_searchList.Name());
    } else {
        s.criterion = m_waitList.SearchProfile();
        searchProfiles(&s, m_waitList.SearchProfile());
    }
    // The entry asked for this location: it stays the choice.
    s.assetName = entryAsset;
    s.name = m_waitList.strName();
    s.eventType = m_waitList.strEvent();
    s.organization = m_waitList.strOrganization();
    quickSearch(&s, m_waitList.strArea(), m_waitList.strEvent());
    return s;
}

DialogSetUp ReservationSetUp::changeReservationStart(const SetUpInput &in)
{
    DialogSetUp s = begin("Change Reservation Start", in);
    s.tabs = tabs(Tabs::Start);
    if (!loadReservation(in, &s))
        return s;
    if (startedOrEnded(in.now, &s))
        return s;
    // The calendar runs from the earliest possible start to the reservation's own last date. With
    // a reservation of 10 to 15 June and an earliest start of 5 June, it shows 10 June and allows
    // 5 to 15 June.
    const QDateTime earliest = m_reservation.EarliestStart();
    s.from = shownCalendar(m_reservation.dtmStart().date(), earliest.date(), m_reservation.dtmEnd().date());
    // The calendar can only limit days, so an earliest start within a day is told in the caption.
    // For 5 June 14:00 the caption names that moment; for 5 June 00:00 the whole day is free and
    // the usual caption stays.
    if (earliest.time().hour() != 0)
        s.caption = Translate(QStringLiteral("Can shorten until: ")) + GeneralDate(earliest);
    s.through.shown = false;
    s.start = hourSlider(m_reservation.dtmStart().time().hour(), in);
    s.end = {std::nullopt, std::nullopt, false};
    s.permanent = m_reservation.nPermanent();
    return s;
}

DialogSetUp ReservationSetUp::changeReservationEnd(const SetUpInput &in)
{
    DialogSetUp s = begin("Change Reservation End", in);
    s.tabs = tabs(Tabs::End);
    if (!loadReservation(in, &s))
        return s;
    // Only the end is tested. startedOrEnded would also refuse a reservation that is under way,
    // and changing the end is what its message recommends for one.
    if (m_reservation.dtmEnd() < in.now) {
        refuse(&s, endedMessage());
        return s;
    }
    const DialogMoment end = DialogMoment::fromEnd(m_reservation.dtmEnd());
    const QDateTime latest = m_reservation.LatestEnd();
    QDate latestDay = latest.date();
    // A limit at midnight leaves nothing of that day: a latest end of 20 June 00:00 makes 19 June
    // the last day offered. A limit of 20 June 11:00 keeps 20 June and names the hour in the
    // caption.
    if (latest.time().hour() == 0)
        latestDay = latestDay.addDays(-1);
    else
        s.caption = Translate(QStringLiteral("Can Extend to;")) + QLatin1Char(' ') + GeneralDate(latest);
    s.from.shown = false;
    s.through = shownCalendar(end.date(), m_reservation.dtmStart().date(), latestDay);
    // The start is not up for change, so its slider is disabled and hidden, but the hour is still
    // passed on.
    s.start = {m_reservation.dtmStart().time().hour(), false, false};
    s.end = hourSlider(end.hour(), in);
    s.permanent = m_reservation.nPermanent();
    return s;
}

DialogSetUp ReservationSetUp::changeWaitListStart(const SetUpInput &in)
{
    DialogSetUp s = begin("Change Wait List Start", in);
    s.tabs = tabs(Tabs::Start);
    if (!loadWaitList(in, true, &s))
        return s;
    // The load has moved a passed start up to today, so the selected day does not fall before the
    // first day of this range.
    s.from = shownCalendar(m_waitList.dtmStart().date(), in.now.date(), m_waitList.dtmEnd().date());
    s.through.shown = false;
    s.start = hourSlider(m_waitList.dtmStart().time().hour(), in);
    s.end = {std::nullopt, false, false};
    s.permanentEnabled = false;
    return s;
}

DialogSetUp ReservationSetUp::changeWaitListEnd(const SetUpInput &in)
{
    DialogSetUp s = begin("Change Wait List End", in);
    s.tabs = tabs(Tabs::End);
    if (!loadWaitList(in, false, &s))
        return s;
    const DialogMoment end = DialogMoment::fromEnd(m_waitList.dtmEnd());
    const QDate today = in.now.date();
    s.from.shown = false;
    // The range is open-ended from today, with no limit asked for as changeReservationEnd does
    // with LatestEnd.
    s.through = shownCalendar(end.date(), today, hundredYears(today));
    s.start = {std::nullopt, std::nullopt, false};
    s.end = hourSlider(end.hour(), in);
    s.permanentEnabled = false;
    return s;
}

DialogSetUp ReservationSetUp::moveReservation(const SetUpInput &in)
{
    DialogSetUp s = begin("Move Reservation", in);
    s.tabs = tabs(Tabs::Reservation);
    if (!loadReservation(in, &s))
        return s;
    if (startedOrEnded(in.now, &s))
        return s;
    const QDate today = in.now.date();
    const DialogMoment start = DialogMoment::fromStart(m_reservation.dtmStart());
    const DialogMoment end = DialogMoment::fromEnd(m_reservation.dtmEnd());
    s.from = shownCalendar(start.date(), today, hundredYears(today));
    s.through = shownCalendar(end.date(), today, hundredYears(today));
    s.start = hourSlider(start.hour(), in);
    s.end = hourSlider(end.hour(), in);
    s.permanent = m_reservation.nPermanent();

    // The profiles of the reservation's own person.
    s.person = DialogSetUp::Person{m_reservation.strLast(), m_reservation.strFirst()};
    s.assetName = QString();
    m_searchList.Clear();
    m_searchList.ReadFromPerson(s.person->lastName, s.person->firstName);
    // An opener's profile takes precedence over the name read for the person. If it is empty or
    // the same name, searchProfiles keeps the person's criteria; otherwise it loads the profile in
    // their place.
    const QString profile = in.opener ? in.opener->searchProfile : m_searchList.Name();
    searchProfiles(&s, profile);
    s.criterion = profile;
    quickSearch(&s, m_reservation.strArea(), m_reservation.strEvent());
    s.name = m_reservation.strName();
    s.eventType = m_reservation.strEvent();
    s.organization = m_reservation.strOrganization();
    return s;
}

DialogSetUp ReservationSetUp::moveWaitList(const SetUpInput &in)
{
    DialogSetUp s = begin("Move Wait List Entry", in);
    s.tabs = tabs(Tabs::WaitList);
    if (!loadWaitList(in, true, &s))
        return s;
    const QDate today = in.now.date();
    const DialogMoment start = DialogMoment::fromStart(m_waitList.dtmStart());
    const DialogMoment end = DialogMoment::fromEnd(m_waitList.dtmEnd());
    s.from = shownCalendar(start.date(), today, hundredYears(today));
    s.through = shownCalendar(end.date(), today, hundredYears(today));
    s.start = hourSlider(start.hour(), in);
    s.end = hourSlider(end.hour(), in);
    s.permanent = m_waitList.nPermanent();

    // The entry's own location is kept as the choice. searchProfiles is not called here, so
    // nothing empties it and the shared search list stays untouched.
    s.assetName = assetName(m_waitList.nAsset());
    s.criterion = m_waitList.SearchProfile();
    s.name = m_waitList.strName();
    s.eventType = m_waitList.strEvent();
    s.organization = m_waitList.strOrganization();
    quickSearch(&s, m_waitList.strArea(), m_waitList.strEvent());
    return s;
}

DialogSetUp ReservationSetUp::gap(const SetUpInput &in, bool reservation)
{
    DialogSetUp s = begin(reservation ? "Gap Reservation" : "Gap Wait List", in);
    s.tabs = tabs(Tabs::Duration);
    // The flag decides which working object is loaded, and the reads below must use the same one,
    // as the other may still hold an earlier item.
    if (reservation ? !loadReservation(in, &s) : !loadWaitList(in, false, &s))
        return s;
    const QDateTime itemStart = reservation ? m_reservation.dtmStart() : m_waitList.dtmStart();
    const QDateTime itemEnd = reservation ? m_reservation.dtmEnd() : m_waitList.dtmEnd();
    const QDate today = in.now.date();
    // The gap cannot begin on the item's first day, nor before today.
    const QDate firstDay = itemStart.date() < today ? today : itemStart.date().addDays(1);
    // The gap ends at the latest on the day before the item's end date. An item from 10 June 14:00
    // to 20 June 11:00 gives 11 to 19 June when today is 1 June, and 12 to 19 June when today is
    // 12 June.
    const QDate lastDay = itemEnd.addDays(-1).date();
    s.from = shownCalendar(firstDay, firstDay, lastDay);
    s.through = shownCalendar(lastDay, firstDay, lastDay);
    s.start = hourSlider(itemStart.time().hour(), in);
    // An end at midnight is shown as hour 24 of the day before: for 21 June 00:00 the last day
    // above is 20 June, and hour 0 would mean that day's beginning.
    s.end = hourSlider(itemEnd.time().hour() == 0 ? 24 : itemEnd.time().hour(), in);
    s.permanent = reservation && m_reservation.nPermanent();
    s.permanentEnabled = false;
    return s;
}

// The loaded reservation gives the hours, the name and the location whose areas are searched; the
// opener gives the profile and organization, and the event type is fixed. A reservation that has
// already started is accepted, as startedOrEnded is not called.
DialogSetUp ReservationSetUp::guestExtension(const SetUpInput &in)
{
    DialogSetUp s = begin("Guest Extension", in);
    s.tabs = tabs(Tabs::Reservation);
    if (!loadReservation(in, &s))
        return s;
    const QDate today = in.now.date();
    const QDate latest = today.addYears(5);
    s.from = shownCalendar(today, today, latest);
    s.through = shownCalendar(today, today, latest);
    s.start = hourSlider(m_reservation.dtmStart().time().hour(), in);
    const QDateTime end = m_reservation.dtmEnd();
    // Midnight belongs to the day before: an end of 8 June 00:00 becomes 7 June with hour 24.
    if (end.time().hour() == 0) {
        s.through.selected = end.date().addDays(-1);
        s.end = hourSlider(24, in);
    } else {
        s.end = hourSlider(end.time().hour(), in);
    }
    s.permanent = false;

    const SetUpInput::Opener opener = in.opener.value_or(SetUpInput::Opener{});
    s.criterion = opener.searchProfile;
    s.name = m_reservation.strName();
    s.assetName = QString();
    s.eventType = QString(GuestExtensionEventType);
    s.organization = opener.organization;

    // Any extension free in one of the areas of the reservation's location.
    m_searchList.Clear();
    // Gives one row for each area of the location, and each becomes a profile of its own in the
    // cleared list. A location without areas leaves the list empty and is not an error.
    const Result<DbRows> areas = m_db.query(QStringLiteral("SELECT AreaName FROM \"Asset/Area\" WHERE AssetID = :Asset"),
                                            {{QStringLiteral("Asset"), m_reservation.nAsset()}});
    if (areas) {
        for (const DbRow &row : *areas)
            m_searchList.AddProfile(0, GuestExtensionEventType, row.text(QStringLiteral("AreaName")));
    }
    s.criteria = m_searchList.FillCombo();
    // A failed read is shown as the error box words it (a locked database, a disk that cannot
    // be read), its statement written to standard error.
    if (!areas)
        refuse(&s, InUsersWords(InContext(areas.outcome(), Translate(QStringLiteral("The areas of the location could not be read")))));
    return s;
}
