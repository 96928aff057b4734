#pragma once

#include "NoteGridWindow.h"

class QPushButton;

namespace Notes {

// "Notes": the notes of one reservation (rows of table Note whose Reservation is ID), edited
// in the grid; every row the grid writes is tied to the reservation. From here the note
// categories editor and the standard-note picker (by the reservation's location or its
// space type) are opened; the grid is read again when they return. One shared modal window
// for all reservations: each activation shows the reservation the opener named last.
class frmNotes : public NoteGridWindow
{
    Q_OBJECT
public:
    explicit frmNotes(Database *db = nullptr, QWidget *parent = nullptr);

    int ID = 0; // the reservation whose notes are shown

    // Reads the reservation's notes and the categories; false when the window is not to be
    // shown (no categories: after the message).
    bool Form_Activate();
    void setCategoryButtonEnabled(bool enabled) { m_categoryButton = enabled; }

public slots:
    void cmdClose_Click();
    void Command1_Click();         // Note Categories
    void cmdAssetStdNotes_Click(); // picker, tag "1"
    void cmdEventStdNotes_Click(); // picker, tag "2"

private:
    void pick(int tag);
    bool m_categoryButton = true;
};

} // namespace Notes
