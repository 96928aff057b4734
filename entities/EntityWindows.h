#pragma once

#include "ListKind.h"
#include "Outcome.h"

#include <QString>
#include <QStringList>

// The windows of other parts of the program that the reference-record operations open:
// the new-person and new-location dialogs, the rename-person dialog, the detail window of
// a person, location or organization, the link editor, the space-type window, the
// search-profile editor, and the main list to refill. The program registers its windows;
// until then (and in tests that install a fake) nothing is shown and every dialog counts
// as cancelled.
class EntityWindows
{
public:
    // What the new-person dialog returns.
    struct NewPerson
    {
        QString lastName;  // trimmed, not empty
        QString firstName; // trimmed, not empty
        QString copyFrom;  // "Copy Values From": a person's full name, or empty
    };
    // What the new-location dialog returns.
    struct NewAsset
    {
        QString name;                  // trimmed
        QString copyFrom;              // "Copy Values From": a location's name, or empty
        bool defineAreas = false;      // "Define Areas for this Asset"
        bool defineEventTypes = false; // "Define Event Types for this Asset"
    };
    // The two names of the rename-person dialog.
    struct PersonName
    {
        QString lastName;
        QString firstName;
    };

    // Link editor modes and what each ticks (see SelectValuesModel).
    enum SelectMode : int {
        AssetAreas = 1,            // the areas of one location
        AssetEventTypes = 3,       // the event types of one location
        AssetStandardNotes = 5,    // the standard notes of one location
        OrganizationPersons = 9,   // the persons of one organization
        EventPersons = 10,         // the persons of one space type
        AreaAssets = 11,           // the locations of one area
        EventAssets = 13,          // the locations of one space type
        Occupants = 14,            // the occupants of one reservation
        SearchProfilePersons = 15, // the persons whose search profile is one profile
        StoragePersons = 16,       // the persons kept at one storage location
    };
    // Detail window kinds: the list kind of the record (a person by the first letter tab).
    enum SelectType : int {
        SelectPerson = ListKind::FirstLetter,
        SelectLocation = ListKind::Locations,
        SelectOrganization = ListKind::Organizations,
    };

    virtual ~EntityWindows();

    // "Add New Person": the names and the person picked under "Copy Values From"; Refused
    // (Declined) when cancelled. `persons` fills the pick list.
    virtual Result<NewPerson> askNewPerson(const QStringList &persons) = 0;
    // "New Asset Name": Refused (Declined) when cancelled. The check boxes keep their state
    // between uses.
    virtual Result<NewAsset> askNewAsset(const QStringList &locations) = 0;
    // "Rename Person", filled with the two names (each at most 24 characters); the texts
    // of both boxes come back. Closing the dialog any other way than its button must clear
    // them, which cancels.
    virtual PersonName askRenamePerson(const PersonName &names) = 0;
    // The detail window of a person (first name given), location or organization, modeless;
    // a closed one is reused. A location is found by `assetNumber`, its name only shown: the
    // list's name may be cut or stand in for a duplicate. 0 for persons and organizations.
    virtual void openSelectForm(const QString &name, const QString &firstName, int selectType, int assetNumber) = 0;
    // A record was deleted: its detail windows close. Named as openSelectForm names it.
    virtual void recordDeleted(const QString & /*name*/, const QString & /*firstName*/, int /*selectType*/,
                               int /*assetNumber*/)
    {
    }
    // The link editor, modal; it stores the ticks before it closes. `keyName` for the
    // name-keyed modes, `assetKey` for the location-keyed ones.
    virtual void editValues(int mode, const QString &keyName, int assetKey) = 0;
    // The link editor on the occupants of reservation `reservationKey`, modal.
    virtual void editOccupants(int /*reservationKey*/) {}
    // The space-type window, modal.
    virtual void openEventType(const QString &name) = 0;
    // The search-profile step editor, modal.
    virtual void openSearchProfile(const QString &name) = 0;
    // The floor map of `picture` in pick mode, modal: the position pressed on the picture in
    // thousandths of its width and height, 0 for a coordinate not picked (both 0 when the map
    // closed without a pick, or no map can be shown).
    virtual void pickMapPosition(const QString & /*picture*/, int *x, int *y)
    {
        *x = 0;
        *y = 0;
    }
    // Fills the main list again with `kind` (the window calls ReferenceLists::FillMainList).
    virtual void refillMainList(int kind) = 0;
    // Empties the list of detail windows when the program ends (they are unloaded next).
    virtual void clearSelectForms() {}

    // The registered windows; a set of no-op windows until one is registered.
    static EntityWindows &instance();
    // Registers `windows` (not owned); nullptr goes back to the no-op set.
    static void setInstance(EntityWindows *windows);
};
