#pragma once

#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QDialog>

#include <functional>

class QLabel;
class QTabBar;
class QToolBar;
class ReferenceLists;

namespace Desk {

// "Deskora Locator": the picture of one floor level. In search mode it puts a marker on
// every listed location that has a place on a map (its level is not compared with the
// picture's), shows a location's name when the pointer rests on its marker, and a click on
// a marker chooses that location and closes the map. In pick mode a press on the picture
// gives the position pressed, in thousandths of the picture's width and height.
//
// Positions are worked out in twips, as the locator program places its markers
// (FloorGeometry), and become pixels only on the screen (15 twips to the pixel). Markers are
// placed at every activation and again whenever the picture changes size.
class frmLocat : public QDialog
{
    Q_OBJECT
public:
    explicit frmLocat(ReferenceLists &lists, QWidget *parent = nullptr);

    // The opener's variables.
    QString strPicturePath;   // the floor picture, loaded at every activation
    bool nSearchMode = false; // search mode (markers) or pick mode (a press picks)
    int ClickX = 0;           // picked position in thousandths; 0: nothing picked
    int ClickY = 0;
    QStringList locations; // search mode: the reservation dialog's listed locations
    QString chosen;        // search mode: the location chosen on a marker; empty: none

    // The picture path of a level: the per-user setting DKRLOCAT/Levels/Level<n>, or
    // "Level <n> Not Defined" when none is stored.
    static QString picturePath(int level);

    // Shows the window modally (maximized) and returns when it is hidden.
    void showModal();
    void Form_Activate();

    // Shows the name beside a marker, or hides the pop-up for an empty name; in twips.
    void CommandPop(int nLeft, int nTop, const QString &strHelp);
    // A marker chosen (search mode).
    void cmdCheck_Click(int index);
    // A press on the picture at `pixels` within it (pick mode picks).
    void imgMain_MouseDown(const QPoint &pixels);
    void Toolbar1_ButtonClick(int button);

    // What Print does with the window's image, answering what the status line says (the
    // printer by default).
    void setImagePrinter(std::function<QString(const QImage &)> printer) { m_printImage = std::move(printer); }
    // Where Print writes the map where no printer is installed (deskora-map.pdf in the home
    // folder by default).
    void setPdfPath(const QString &path) { m_pdfPath = path; }

    // The markers made so far (element i marks list entry i) and the pop-up label.
    QList<QLabel *> markers() const { return m_markers; }
    QLabel *popUp() const { return lblCommandPop; }
    // The picture's rectangle in twips.
    QRectF pictureTwips() const;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Hides every marker, then in search mode shows one for each listed location with a level,
    // on the picture as it is laid out now.
    void PlaceMarkers();
    QLabel *marker(int index);

    ReferenceLists &m_lists;
    QTabBar *TabStrip1;
    QLabel *imgMain;
    QLabel *lblCommandPop;
    QToolBar *Toolbar1;
    QWidget *picLabel;
    QList<QLabel *> m_markers;
    QPixmap m_picture;
    QString m_popText;
    QLabel *lblStatus;
    QString m_pdfPath;
    std::function<QString(const QImage &)> m_printImage;
};

} // namespace Desk
