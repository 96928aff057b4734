#pragma once

#include "EntityWindows.h"

#include <QList>
#include <QPointer>

class QWidget;
class frmSelect;
class frmSelectValues;

namespace Desk {

class frmAddPerson;
class frmEventType;
class frmExSearch;
class frmMain;
class frmNewAssetName;
class frmRepeat;
class frmReservation;

// dkmain's windows behind the reference-record operations: the small record dialogs, the
// detail windows, the tick-list editor and the main list. The main window makes one and
// registers it while it lives; the dialogs are made at first use and kept (the rename
// dialog is made new for each rename). Detail windows are kept in the order they were
// made, and a closed one is reused for the next record.
class DeskWindows : public EntityWindows
{
public:
    explicit DeskWindows(frmMain *main);
    ~DeskWindows() override;

    Result<NewPerson> askNewPerson(const QStringList &persons) override;
    Result<NewAsset> askNewAsset(const QStringList &locations) override;
    PersonName askRenamePerson(const PersonName &names) override;
    void openSelectForm(const QString &name, const QString &firstName, int selectType, int assetNumber) override;
    void recordDeleted(const QString &name, const QString &firstName, int selectType, int assetNumber) override;
    void editValues(int mode, const QString &keyName, int assetKey) override;
    void editOccupants(int reservationKey) override;
    void openEventType(const QString &name) override;
    void openSearchProfile(const QString &name) override;
    void pickMapPosition(const QString &picture, int *x, int *y) override;
    void refillMainList(int kind) override;
    void clearSelectForms() override;

    // The detail windows made so far, oldest first.
    QList<frmSelect *> selectForms() const;
    // Closes every open detail window as its close box does, storing what was typed into it;
    // false when one stays open (it refused what was typed, and said so).
    bool closeSelectForms();
    // A reservation command of detail window `form`: its own reservation dialog, made at
    // its first command, is set up for the command and opened.
    static frmReservation *openReservationDialog(frmSelect *form, int actionType, int targetType, int key);
    // The Repeat command of detail window `form` on reservation `key`: a new repeat window.
    static frmRepeat *openRepeat(frmSelect *form, int key);

private:
    QWidget *parentWidget() const;

    QPointer<frmMain> m_main;
    QPointer<frmAddPerson> m_addPerson;
    QPointer<frmNewAssetName> m_newAsset;
    QPointer<frmEventType> m_eventType;
    QPointer<frmExSearch> m_exSearch;
    QPointer<frmSelectValues> m_selectValues;
    QList<QPointer<frmSelect>> m_selectForms;
};

} // namespace Desk
