#pragma once

#include "Outcome.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The "Locator" page shared by the person pane (a person's storage place) and the location
// pane (the location's place on the floor plans): the level list with its number box, the
// commands that add a level or change a level's picture, and the X/Y position picked on the
// level's picture. The level list is read from the locator's settings when the page is
// made; Add New and Change Path write those settings at once. The position is the pane's
// value: after a pick the page asks its pane to save (positionPicked).
class LevelPage : public QWidget
{
    Q_OBJECT
public:
    // Lets the user choose a picture file; the chosen path, or empty text when cancelled.
    using PictureChooser = std::function<QString(QWidget *parent)>;

    explicit LevelPage(QWidget *parent = nullptr);

    QComboBox *levelList() const { return cbLevel; }
    QLabel *xLabel() const { return lblX; }
    QLabel *yLabel() const { return lblY; }
    // Places the level list's selection from a stored level (FloorLevels::selection).
    void showStoredLevel(const QString &stored);

    // The file dialog ("Find Image", the data directory, the four picture filters) by default.
    void setPictureChooser(PictureChooser chooser) { m_chooser = std::move(chooser); }

public slots:
    void cmdAddLevel_Click();
    void cmdChangeLevel_Click();
    void cmdPosition_Click();

signals:
    // A position was picked (or the map closed without one): the pane saves now.
    void positionPicked();

private:
    void cbLevel_Click();
    void txtLevel_Change();
    void enableLevelCommands();
    void report(const Outcome &failure, const QString &procedure, const QString &task);

    QComboBox *cbLevel;
    QLineEdit *txtLevel;
    QPushButton *cmdAddLevel;
    QPushButton *cmdChangeLevel;
    QLabel *lblX;
    QLabel *lblY;
    QPushButton *cmdPosition;
    PictureChooser m_chooser;
};
