#pragma once

#include <QList>
#include <QPixmap>
#include <QString>

class QWidget;

// The floor pictures of the site's levels as the locator loads them at its start: each
// level's file as its settings name it, asked for in a file dialog where none is named or
// the file does not read as a picture, the choice stored for the next start.
class LevelPictures
{
public:
    // The pictures of levels 0 to `levels`; a null picture for a level left without one (no
    // file chosen, a missing file reported and passed over). The dialogs stand over
    // `parent`, bare at a kiosk as its other windows.
    static QList<QPixmap> load(int levels, QWidget *parent, bool kiosk);

    // The file dialog for a level picture; empty text when it was cancelled.
    static QString choose(QWidget *parent, bool kiosk);

private:
    // The picture of `path`; null when it does not read as one.
    static QPixmap read(const QString &path);
};
