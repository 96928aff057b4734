#pragma once

#include "NoteGridWindow.h"

namespace Notes {

// "Note Categories": the grid editor of table NoteCategory, the categories that classify
// notes by responsibility. One shared window; the Admin menu shows it modeless, the notes
// windows modally. Each activation reads the table again.
class frmNoteCategory : public NoteGridWindow
{
    Q_OBJECT
public:
    explicit frmNoteCategory(Database *db = nullptr, QWidget *parent = nullptr);

    // Reads the table again; false when it could not be read.
    bool Form_Activate();

public slots:
    void cmdClose_Click();
};

} // namespace Notes
