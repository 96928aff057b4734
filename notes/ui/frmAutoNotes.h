#pragma once

#include "NoteGridWindow.h"

namespace Notes {

// "Automatic Notes": the pairs of a space type and a standard note of one location (table
// AutoNotes); a reservation of the location with that space type gets the standard note.
// Each activation rebuilds both drop-downs for the location; a row without a space type or
// without a standard note is dropped without a word, and every row written belongs to the
// location. One shared modal window.
class frmAutoNotes : public NoteGridWindow
{
    Q_OBJECT
public:
    explicit frmAutoNotes(Database *db = nullptr, QWidget *parent = nullptr);

    int nAsset = 0; // the location whose automatic notes are edited; 0: none

    // Reads the location's rows and the drop-downs; false when the window is not to be shown.
    bool Form_Activate();

public slots:
    void cmdClose_Click();
};

} // namespace Notes
