/*
 * Shows a floor picture and returns one of two answers: the name behind a clicked marker in
 * `chosen` when nSearchMode is set, or else the clicked point in ClickX and ClickY. Showing the
 * window runs Form_Activate, so the opener must set the picture path, mode and locations before
 * that. resizeEvent lays out the children by hand and places the markers again while the window is
 * visible. Widgets are measured in pixels and FloorGeometry works in twips, so values are
 * converted on the way in and out.
 */
#include "frmLocat.h"

#include "FloorGeometry.h"
#include "LocatorSettings.h"
#include "MapPrinter.h"
#include "Progress.h"
#include "ReferenceLists.h"
#include "Settings.h"
#include "TranslateForm.h"
#include "Twips.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QTabBar>
#include <QToolBar>

namespace Desk {

namespace {

// The marker's picture: a 20 x 20 pixel target.
QPixmap markerPicture()
{
    QPixmap picture(20, 20);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(220, 30, 30));
    painter.drawEllipse(QRectF(2, 2, 16, 16));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(7, 7, 6, 6));
    return picture;
}

// The window's image on one landscape page: what the person is told (MapPrinter::told).
QString printOnPrinter(const QImage &image, const QString &pdfPath)
{
    MapPrinter target(pdfPath);
    QPrinter &printer = target.printer();
    QPainter painter;
    if (!painter.begin(&printer))
        return target.told(false);
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    // Fits the image inside the page without distortion: 1600 x 900 on a 3000 x 2000 page becomes
    // 3000 x 1687, drawn from the top left corner.
    const QSize size = image.size().scaled(page.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRect(QPoint(0, 0), size), image);
    // Ends the print job before the outcome is reported; the page is not complete while the
    // painter is still active.
    painter.end();
    return target.told(true);
}

int twips(int pixels)
{
    return Twips::fromPixels(pixels);
}

} // namespace

// The reference lists are held by reference and must outlive the window.
frmLocat::frmLocat(ReferenceLists &lists, QWidget *parent)
    : QDialog(parent), m_lists(lists), m_pdfPath(QDir::home().filePath(QStringLiteral("deskora-map.pdf")))
{
    setObjectName(QStringLiteral("frmLocat"));
    setWindowTitle(QStringLiteral("Deskora Locator"));
    setModal(true);
    TabStrip1 = new QTabBar(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1->addTab(QStringLiteral("Select Location"));
    TabStrip1->setTabToolTip(0, QStringLiteral("Show Locations"));
    imgMain = new QLabel(this);
    imgMain->setObjectName(QStringLiteral("imgMain"));
    imgMain->setScaledContents(true);
    // With tracking on, move events arrive without a pressed button, which the pop-up needs. A
    // plain QLabel has no click signal, so the presses are taken in eventFilter too.
    imgMain->setMouseTracking(true);
    imgMain->installEventFilter(this);
    lblCommandPop = new QLabel(QStringLiteral("You are Here"), this);
    lblCommandPop->setObjectName(QStringLiteral("lblCommandPop"));
    lblCommandPop->setFrameShape(QFrame::Box);
    lblCommandPop->setAutoFillBackground(true);
    lblCommandPop->setStyleSheet(QStringLiteral("background: #ffffe1;"));
    lblCommandPop->hide();
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    QAction *print = Toolbar1->addAction(QStringLiteral("Print"));
    print->setObjectName(QStringLiteral("Print"));
    print->setToolTip(QStringLiteral("Print the Screen"));
    QAction *cancel = Toolbar1->addAction(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("Cancel"));
    connect(print, &QAction::triggered, this, [this] { Toolbar1_ButtonClick(1); });
    connect(cancel, &QAction::triggered, this, [this] { Toolbar1_ButtonClick(2); });
    // The window's status line, on the toolbar's row beside its buttons: where a map went.
    lblStatus = new QLabel(Toolbar1);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setContentsMargins(8, 0, 0, 0);
    Toolbar1->addWidget(lblStatus);
    picLabel = new QWidget(this);
    picLabel->setObjectName(QStringLiteral("picLabel"));
    picLabel->setFixedHeight(4);
    marker(0)->hide();

    TranslateForm(this);
    ShowProgress(QString());
}

QString frmLocat::picturePath(int level)
{
    return LocatorSettings::levelEntry(level);
}

// Markers form a pool that grows on demand and is reused by later showings: with one marker
// present, asking for index 3 creates 1, 2 and 3. New ones start hidden, and the window owns them
// as their parent. The index must not be negative.
QLabel *frmLocat::marker(int index)
{
    while (m_markers.size() <= index) {
        auto *check = new QLabel(this);
        check->setObjectName(QStringLiteral("cmdCheck%1").arg(m_markers.size()));
        check->setPixmap(markerPicture());
        check->setFixedSize(20, 20);
        check->setMouseTracking(true);
        check->setCursor(Qt::PointingHandCursor);
        check->installEventFilter(this);
        check->hide();
        m_markers.append(check);
    }
    return m_markers.at(index);
}

void frmLocat::showModal()
{
    // Set before exec() so that the window opens maximized; the flag is added to the states it
    // already has.
    setWindowState(windowState() | Qt::WindowMaximized);
    exec();
}

void frmLocat::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

// Clears the answers of the last showing, so leaving without a pick cannot return an old one. The
// picture is lowered to stay beneath the markers and the pop-up.
void frmLocat::Form_Activate()
{
    // A path that names no readable picture leaves the floor blank.
    m_picture = QPixmap(strPicturePath);
    imgMain->setPixmap(m_picture);
    chosen.clear();
    PlaceMarkers();
    ClickX = 0;
    ClickY = 0;
    imgMain->lower();
}

// The label scales its contents to fill itself, so its geometry is also the picture's, measured
// from the window's corner.
QRectF frmLocat::pictureTwips() const
{
    const QRect r = imgMain->geometry();
    return QRectF(twips(r.left()), twips(r.top()), twips(r.width()), twips(r.height()));
}

// All markers are hidden first, because an earlier showing may have used more of them. Marker i
// belongs to location i even when some are skipped: if the second of three names is unknown,
// markers 0 and 2 are shown and 1 stays hidden.
void frmLocat::PlaceMarkers()
{
    for (QLabel *check : std::as_const(m_markers))
        check->hide();
    if (!nSearchMode)
        return;
    const QRectF picture = pictureTwips();
    const FloorGeometry::Area area{0, picture.top(), picture.width(), picture.height()};
    for (int i = 0; i < locations.size(); ++i) {
        QLabel *check = marker(i);
        const QString name = locations.at(i);
        QVariant key = name;
        bool known = false;
        // A name the location list does not know gets no marker, as one without a level.
        if (m_lists.AssetLocationLevel(key, &known) == 0 || !known)
            continue;
        const QPointF at = FloorGeometry::searchMarker(m_lists.AssetLocationX(key), m_lists.AssetLocationY(key), area);
        check->move(Twips::toPixels(int(at.x())), Twips::toPixels(int(at.y())));
        // The tag ties the marker to its location: the pop-up shows it and a click returns it in
        // `chosen`.
        check->setProperty("tag", name);
        check->setToolTip(QString());
        check->show();
        check->raise();
        check->setEnabled(true);
    }
}

// Takes its place in twips; an empty text hides the pop-up. Mouse moves repeat the same call many
// times, so an unchanged text returns at once, and the label then also stays where it was.
void frmLocat::CommandPop(int nLeft, int nTop, const QString &strHelp)
{
    if (strHelp == m_popText)
        return;
    m_popText = strHelp;
    if (strHelp.isEmpty()) {
        lblCommandPop->hide();
        return;
    }
    lblCommandPop->setText(strHelp);
    // The 40 twips are room beside the text; the label's frame, margins and indent, which
    // its size hint holds with the text, come on top of them.
    const int pixelWidth = lblCommandPop->sizeHint().width() + Twips::toPixels(40);
    const int labelWidth = twips(pixelWidth);
    const QPoint at = FloorGeometry::popUpPlace(nLeft, nTop, labelWidth, QSize(twips(width()), twips(height())));
    lblCommandPop->setGeometry(Twips::toPixels(int(at.x())), Twips::toPixels(int(at.y())), pixelWidth,
                               lblCommandPop->sizeHint().height());
    lblCommandPop->show();
    lblCommandPop->raise();
    update();
}

// An index without a marker is ignored. The visibility test allows a call while the window is not
// shown: `chosen` is set and nothing is closed.
void frmLocat::cmdCheck_Click(int index)
{
    if (index < 0 || index >= m_markers.size())
        return;
    chosen = m_markers.at(index)->property("tag").toString();
    if (isVisible())
        accept();
}

// In search mode the floor itself picks nothing and only markers answer. The point is relative to
// the picture label, so the tab row above it needs no subtracting.
void frmLocat::imgMain_MouseDown(const QPoint &pixels)
{
    if (nSearchMode)
        return;
    CommandPop(0, 0, QString());
    const QRectF picture = pictureTwips();
    ClickX = FloorGeometry::pick(twips(pixels.x()), picture.width());
    ClickY = FloorGeometry::pick(twips(pixels.y()), picture.height());
    if (isVisible())
        accept();
}

// The numbers are those passed by the two toolbar actions: 1 prints, 2 cancels. Printing leaves
// the window open, and m_printImage, when set, takes the place of the printer.
void frmLocat::Toolbar1_ButtonClick(int button)
{
    if (button == 1) {
        // Grabbed before the line changes: the page shows the map, not the last print's word.
        const QImage image = grab().toImage();
        lblStatus->setText(m_printImage ? m_printImage(image) : printOnPrinter(image, m_pdfPath));
    } else if (button == 2) {
        ClickX = 0;
        ClickY = 0;
        if (isVisible())
            reject();
    }
}

bool frmLocat::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == imgMain) {
        if (event->type() == QEvent::MouseMove)
            CommandPop(0, 0, QString());
        else if (event->type() == QEvent::MouseButtonPress)
            imgMain_MouseDown(static_cast<QMouseEvent *>(event)->position().toPoint());
    } else if (auto *check = qobject_cast<QLabel *>(watched); check && m_markers.contains(check)) {
        if (event->type() == QEvent::MouseMove) {
            // At 96 dpi a pixel is 15 twips, so 300 twips equal the marker's 20 pixels and the
            // pop-up is requested at its lower edge.
            CommandPop(twips(check->x()), twips(check->y()) + 300, check->property("tag").toString());
        } else if (event->type() == QEvent::MouseButtonPress) {
            cmdCheck_Click(int(m_markers.indexOf(check)));
            // The press is used up here; passed on, the label would leave it unhandled and it
            // would travel to the window behind.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// A window neither maximized nor full screen gets its size from its width through
// normalWindowSize. That resize() can bring a nested call of this handler, and the comparison with
// size() stops it once the size fits. The layout below reads the size afresh afterwards.
void frmLocat::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (windowState() & Qt::WindowMinimized)
        return;
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        const QSizeF normal = FloorGeometry::normalWindowSize(twips(width()));
        const QSize wanted(Twips::toPixels(int(normal.width())), Twips::toPixels(int(normal.height())));
        if (wanted != size())
            resize(wanted);
    }
    const int tabHeight = Twips::toPixels(int(300));
    const int toolbarHeight = Toolbar1->sizeHint().height();
    TabStrip1->setGeometry(0, 0, width(), tabHeight);
    // The picture takes what the tab row and toolbar leave: 800 pixels less 20 and 30 gives 750.
    // The lower bound of 0 keeps a very low window from giving a negative height.
    imgMain->setGeometry(0, tabHeight, width(), std::max(0, height() - tabHeight - toolbarHeight));
    imgMain->show();
    imgMain->lower();
    Toolbar1->setGeometry(0, height() - toolbarHeight, width(), toolbarHeight);
    // The strip covers the bottom 4 pixels of the window, within the toolbar's row.
    picLabel->setGeometry(0, height() - picLabel->height(), width(), picLabel->height());
    // The window gets its real (maximized) size from the window manager only after it has
    // been shown, and the user may resize it later: markers placed for an earlier size would
    // stand off the floor they mark, so they follow the picture.
    if (isVisible())
        PlaceMarkers();
}

void frmLocat::closeEvent(QCloseEvent *event)
{
    // The close box picks nothing and chooses nothing.
    ClickX = 0;
    ClickY = 0;
    chosen.clear();
    QDialog::closeEvent(event);
}

} // namespace Desk
