#pragma once

class Database;
class QWidget;

namespace Notes {

class frmAutoNotes;
class frmNoteCategory;
class frmNotes;
class frmSelectStdNotes;
class frmStandardNotes;

// The openers of the notes windows, each one shared window made at first use and kept until
// the program ends (hidden, not unloaded, when the user closes it). A program that works on a
// connection other than its main one sets it first (setDatabase). Each opener sets the
// window's inputs, runs its activation and shows it; a window whose activation stops (no
// categories, no standard notes, asset 0) is not shown.
class NoteWindows
{
public:
    // The connection every notes window works on; nullptr: the program's main connection.
    static void setDatabase(Database *db);
    // In caretrack the notes window's Note Categories button does nothing.
    static void setCategoryButtonEnabled(bool enabled);

    // The notes of reservation `id`, modal.
    static void showNotes(int id);
    // The note categories editor: modal from the notes windows, modeless from the Admin menu.
    static void showNoteCategories(bool modal);
    // The standard notes editor, modal.
    static void showStandardNotes();
    // The picker of the standard notes of reservation `id`'s location (tag 1) or space type
    // (tag 2), modal; OK adds the picked notes to the reservation.
    static void pickStandardNotes(int tag, int id);
    // The automatic notes of location `asset`, modal; 0 shows nothing.
    static void showAutoNotes(int asset);

    // The shared windows, made at first use.
    static frmNotes *notes();
    static frmNoteCategory *noteCategory();
    static frmStandardNotes *standardNotes();
    static frmSelectStdNotes *selectStdNotes();
    static frmAutoNotes *autoNotes();
};

} // namespace Notes
