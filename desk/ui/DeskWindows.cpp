/*
 * Opens the dialogs and detail windows that the record operations ask for, and passes the user's
 * answers back as plain values. Modal dialogs follow one pattern: make the dialog if its pointer
 * is null, fill in its fields, run exec(), then read the fields back where an answer is wanted.
 * Detail windows are modeless and tracked in m_selectForms; their signals are wired here to the
 * reservation, repeat, notes, work request and tick-list windows. Every pointer kept is a
 * QPointer, which owns nothing and turns null when its window is destroyed, so each is tested
 * before use.
 */
#include "DeskWindows.h"

#include "frmWorkRequest.h"

#include "frmAddPerson.h"
#include "frmEventType.h"
#include "frmExSearch.h"
#include "frmLocat.h"
#include "frmMain.h"
#include "frmNewAssetName.h"
#include "frmRenamePerson.h"
#include "frmRepeat.h"
#include "frmReservation.h"
#include "ExInits.h"
#include "NoteWindows.h"
#include "ReferenceLists.h"
#include "Reservation.h"
#include "WholeWrite.h"
#include "frmSelect.h"
#include "frmSelectValues.h"

namespace Desk {

DeskWindows::DeskWindows(frmMain *main)
    : m_main(main)
{
}

DeskWindows::~DeskWindows() = default;

// Gives nullptr once the main window is destroyed; windows made after that have no parent to free
// them.
QWidget *DeskWindows::parentWidget() const
{
    return m_main.data();
}

// Blocks until the dialog closes. Cancelling yields Declined() instead of a value, so the caller
// must test the result before taking the names.
Result<EntityWindows::NewPerson> DeskWindows::askNewPerson(const QStringList &persons)
{
    if (!m_addPerson)
        m_addPerson = new frmAddPerson(parentWidget());
    // The kept dialog still holds the list of its last run, so the current persons are set on each
    // call.
    m_addPerson->setPersons(persons);
    m_addPerson->exec();
    if (m_addPerson->Canceled)
        return Declined();
    return NewPerson{m_addPerson->lastName(), m_addPerson->firstName(), m_addPerson->copyFrom().trimmed()};
}

Result<EntityWindows::NewAsset> DeskWindows::askNewAsset(const QStringList &locations)
{
    if (!m_newAsset)
        m_newAsset = new frmNewAssetName(parentWidget());
    m_newAsset->setLocations(locations);
    m_newAsset->exec();
    if (m_newAsset->Cancelled)
        return Declined();
    return NewAsset{m_newAsset->name(), m_newAsset->copyFrom().trimmed(), m_newAsset->defineAreas(),
                    m_newAsset->defineEventTypes()};
}

// There is no cancel result here: whatever names the dialog holds after closing are returned,
// however it was closed.
EntityWindows::PersonName DeskWindows::askRenamePerson(const PersonName &names)
{
    // A fresh dialog for each rename.
    frmRenamePerson dialog(parentWidget());
    dialog.setNames(names.lastName, names.firstName);
    dialog.exec();
    return {dialog.lastName(), dialog.firstName()};
}

void DeskWindows::openSelectForm(const QString &name, const QString &firstName, int selectType, int assetNumber)
{
    frmSelect *form = nullptr;
    // The first free window wins, so the oldest is reused before a newer one. Entries whose window
    // was destroyed stay in the list as null and are skipped.
    for (const QPointer<frmSelect> &candidate : std::as_const(m_selectForms)) {
        if (candidate && candidate->isFree()) {
            form = candidate;
            break;
        }
    }
    if (!form) {
        // Its own top-level window, freed with the main window at the end.
        form = new frmSelect(parentWidget());
        form->setWindowFlag(Qt::Window);
        m_selectForms.append(form);
        // Connected only when the window is made. Connecting again on reuse would run each command
        // twice. With the form as context, the connections end with it.
        QObject::connect(form, &frmSelect::reservationCommand, form,
                         [form](int actionType, int targetType, int key) {
                             openReservationDialog(form, actionType, targetType, key);
                         });
        QObject::connect(form, &frmSelect::repeatCommand, form, [form](int key) { openRepeat(form, key); });
        QObject::connect(form, &frmSelect::notesCommand, form, [](int key) { Notes::NoteWindows::showNotes(key); });
        QObject::connect(form, &frmSelect::workRequestCommand, form, [form](int command, int key) {
            if (command == 19) {
                frmWorkRequest::OpenWorkRequest(key, form);
                return;
            }
            // The window has added the request: show it modeless.
            frmWorkRequest &window = frmWorkRequest::instance(form);
            // The key goes in before the window is activated or shown, so both paths work on the
            // new request.
            window.WorkRequestKey = key;
            if (window.isVisible())
                window.Form_Activate();
            else
                window.show();
            window.raise();
        });
        QObject::connect(form, &frmSelect::linkEditorCommand, form,
                         [this](int, int reservationKey) { editOccupants(reservationKey); });
    }
    // The record is set first because a visible window is refreshed by calling Form_Activate
    // directly: show() does nothing on a window already up.
    form->ObjectName = name;
    form->ObjectFirstName = firstName;
    form->SelectType = selectType;
    form->ObjectNumber = assetNumber;
    if (form->isVisible())
        form->Form_Activate();
    else
        form->show();
    form->raise();
    form->activateWindow();
}

frmReservation *DeskWindows::openReservationDialog(frmSelect *form, int actionType, int targetType, int key)
{
    // Each detail window keeps one dialog of its own for all its commands.
    auto *dialog = form->findChild<frmReservation *>(QString(), Qt::FindDirectChildrenOnly);
    // The dialog is a direct child of the detail window, so it is found again by type on the next
    // command and freed with that window.
    if (!dialog) {
        dialog = new frmReservation(ReferenceLists::instance(), form);
        dialog->setWindowFlag(Qt::Window);
        QObject::connect(dialog, &frmReservation::actionDone, form, &frmSelect::Form_Activate);
    }
    dialog->setAction(actionType, targetType, key);
    dialog->setOpener(SetUpInput::Opener{form->strLast(), form->strFirst(), form->lblSearchProfile(),
                                         form->lblEventType(), form->lblOrganization(), form->lblArea1()});
    dialog->open(false);
    return dialog;
}

// Returns nullptr when there is no database or the reservation can't be loaded. The window deletes
// itself on close, so callers must not keep the returned pointer beyond that.
frmRepeat *DeskWindows::openRepeat(frmSelect *form, int key)
{
    Database *db = dbMain();
    if (!db)
        return nullptr;
    // The start of the reservation is the pattern of the Day/Week of Month way; a reservation
    // that is gone has been reported by the load.
    Reservation reservation(*db);
    if (!reservation.SetCurrent(key))
        return nullptr;
    // A new window for each command, modeless; freed with its detail window.
    auto *repeat = new frmRepeat(ReferenceLists::instance(), form);
    repeat->setWindowFlag(Qt::Window);
    repeat->setAttribute(Qt::WA_DeleteOnClose);
    repeat->dtmBase = reservation.dtmStart();
    repeat->nID = key;
    repeat->strLast = form->strLast();
    repeat->strFirst = form->strFirst();
    QObject::connect(repeat, &frmRepeat::copiesMade, form, &frmSelect::Form_Activate);
    repeat->show();
    return repeat;
}

// Hidden windows are told as well as visible ones; each receives the same four values and handles
// them itself.
void DeskWindows::recordDeleted(const QString &name, const QString &firstName, int selectType, int assetNumber)
{
    for (const QPointer<frmSelect> &form : std::as_const(m_selectForms)) {
        if (form)
            form->recordDeleted(name, firstName, selectType, assetNumber);
    }
}

void DeskWindows::editValues(int mode, const QString &keyName, int assetKey)
{
    if (!m_selectValues)
        m_selectValues = new frmSelectValues(parentWidget());
    m_selectValues->Mode = mode;
    m_selectValues->KeyName = keyName;
    m_selectValues->AssetKey = assetKey;
    m_selectValues->exec();
}

// Shares its dialog with editValues, so Mode must be set on every call. KeyName and AssetKey are
// not touched here.
void DeskWindows::editOccupants(int reservationKey)
{
    if (!m_selectValues)
        m_selectValues = new frmSelectValues(parentWidget());
    m_selectValues->Mode = Occupants;
    m_selectValues->ReservationKey = reservationKey;
    m_selectValues->exec();
}

void DeskWindows::openEventType(const QString &name)
{
    if (!m_eventType)
        m_eventType = new frmEventType(parentWidget());
    m_eventType->strKey = name;
    m_eventType->exec();
}

void DeskWindows::openSearchProfile(const QString &name)
{
    if (!m_exSearch)
        m_exSearch = new frmExSearch(parentWidget());
    m_exSearch->strName = name;
    m_exSearch->exec();
}

// Both x and y must point to valid integers: they are written after the map closes, however it was
// closed.
void DeskWindows::pickMapPosition(const QString &picture, int *x, int *y)
{
    // A new map for each pick, as the reservation dialog's map is.
    Desk::frmLocat map(ReferenceLists::instance(), parentWidget());
    map.nSearchMode = false;
    map.strPicturePath = picture;
    map.showModal();
    *x = map.ClickX;
    *y = map.ClickY;
}

void DeskWindows::refillMainList(int kind)
{
    if (m_main)
        m_main->FillMainList(kind);
}

// Only forgets the windows; none is closed or deleted. Afterwards recordDeleted and
// closeSelectForms no longer reach them, and the next openSelectForm makes a new window.
void DeskWindows::clearSelectForms()
{
    m_selectForms.clear();
}

bool DeskWindows::closeSelectForms()
{
    // Walks a copy of the list, so changes to m_selectForms during a close don't disturb the loop.
    // It stops at the first window that stays open: if the second of three refuses, the first is
    // already closed and the third is left untouched.
    for (frmSelect *form : selectForms()) {
        if (form->isVisible() && (!form->close() || form->isVisible()))
            return false;
    }
    return true;
}

// The raw pointers returned are not cleared when a window is destroyed, so use them at once rather
// than storing them.
QList<frmSelect *> DeskWindows::selectForms() const
{
    QList<frmSelect *> forms;
    for (const QPointer<frmSelect> &form : m_selectForms) {
        if (form)
            forms.append(form);
    }
    return forms;
}

} // namespace Desk
