/*
 * Makes the notes windows on demand and holds them in file-level pointers, so an opener finds the
 * same window again with whatever it kept from its last use. The inputs are therefore set anew
 * before Form_Activate(), whose answer decides whether the window appears. The connection is
 * passed only when a window is made, which is why changing it means deleting the windows.
 */
#include "NoteWindows.h"

#include "frmAutoNotes.h"
#include "frmNoteCategory.h"
#include "frmNotes.h"
#include "frmSelectStdNotes.h"
#include "frmStandardNotes.h"

#include <QPointer>

namespace Notes {

namespace {

Database *s_db = nullptr;
// Held outside the window, so the setting survives when the window is deleted and made again.
bool s_categoryButton = true;
// A QPointer turns null when its window is deleted, which is what lets shared() make a new one.
QPointer<frmNotes> s_notes;
QPointer<frmNoteCategory> s_noteCategory;
QPointer<frmStandardNotes> s_standardNotes;
QPointer<frmSelectStdNotes> s_selectStdNotes;
QPointer<frmAutoNotes> s_autoNotes;

template<typename Window>
Window *shared(QPointer<Window> &window)
{
    // Top-level windows without an owner; they live until the program ends.
    if (!window)
        window = new Window(s_db);
    return window;
}

} // namespace

// Pointers obtained earlier from notes() and its siblings are invalid after this call. Windows not
// yet made are null here, and deleting null does nothing.
void NoteWindows::setDatabase(Database *db)
{
    s_db = db;
    // Windows made for another connection are made anew.
    delete s_notes;
    delete s_noteCategory;
    delete s_standardNotes;
    delete s_selectStdNotes;
    delete s_autoNotes;
}

void NoteWindows::setCategoryButtonEnabled(bool enabled)
{
    s_categoryButton = enabled;
}

frmNotes *NoteWindows::notes()
{
    frmNotes *window = shared(s_notes);
    // Applied at each fetch, so a change of the setting reaches an existing window the next time
    // it is asked for.
    window->setCategoryButtonEnabled(s_categoryButton);
    return window;
}

frmNoteCategory *NoteWindows::noteCategory()
{
    return shared(s_noteCategory);
}

frmStandardNotes *NoteWindows::standardNotes()
{
    return shared(s_standardNotes);
}

frmSelectStdNotes *NoteWindows::selectStdNotes()
{
    return shared(s_selectStdNotes);
}

frmAutoNotes *NoteWindows::autoNotes()
{
    return shared(s_autoNotes);
}

void NoteWindows::showNotes(int id)
{
    frmNotes *window = notes();
    window->ID = id;
    if (window->Form_Activate())
        window->exec();
}

void NoteWindows::showNoteCategories(bool modal)
{
    frmNoteCategory *window = noteCategory();
    if (!window->Form_Activate())
        return;
    if (modal) {
        window->exec();
    } else {
        // show() does nothing for a window already visible, so raise() brings it to the front.
        window->show();
        window->raise();
    }
}

void NoteWindows::showStandardNotes()
{
    frmStandardNotes *window = standardNotes();
    if (window->Form_Activate())
        window->exec();
}

void NoteWindows::pickStandardNotes(int tag, int id)
{
    frmSelectStdNotes *window = selectStdNotes();
    // The window takes its tag as text: 1 becomes "1".
    window->Tag = QString::number(tag);
    window->ID = id;
    if (window->Form_Activate()) {
        window->placeOnScreen();
        window->exec();
    }
}

void NoteWindows::showAutoNotes(int asset)
{
    frmAutoNotes *window = autoNotes();
    window->nAsset = asset;
    if (window->Form_Activate())
        window->exec();
}

} // namespace Notes
