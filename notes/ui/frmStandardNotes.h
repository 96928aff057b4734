#pragma once

#include "NoteGridWindow.h"

namespace Notes {

// "Select Standard Notes": the grid editor of table StandardNotes, named notes that occur
// often, each with a category, a text and a cost. One shared modal window; each activation
// rebuilds the category drop-down, and the window is not shown while no category exists.
class frmStandardNotes : public NoteGridWindow
{
    Q_OBJECT
public:
    explicit frmStandardNotes(Database *db = nullptr, QWidget *parent = nullptr);

    // Rebuilds the category list and reads the table; false when the window is not to be shown.
    bool Form_Activate();

public slots:
    void Command1_Click(); // Note Categories
    void Command2_Click(); // Close
};

} // namespace Notes
