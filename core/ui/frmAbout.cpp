/*
 * Builds the about box and fills it once, in its constructor, so showing it again reads no file or
 * setting. The two build functions create the group boxes and the labels that load() then writes
 * to, so load() has to run last. OK and the loss of activation in event() both only hide the box,
 * and the object keeps its texts until its owner deletes it. A missing program file goes to the
 * error box, where Retry looks for the file again.
 */
#include "frmAbout.h"

#include "ErrorBox.h"
#include "Formats.h"
#include "GuiMiscUi.h"
#include "ProgramArt.h"
#include "ProgramInfo.h"
#include "Settings.h"
#include "Twips.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Twips, 15 to the pixel: the window is 5745 / 15 = 383 by 6090 / 15 = 406 pixels, the picture
// 1200 / 15 = 80 square.
constexpr int kAboutWidth = 5745, kAboutHeight = 6090, kPicture = 1200;

// The makers of what this build is really made with, in two columns.
const char *const kMakers[][2] = {
    {"The Qt Company (Qt 6)", "Kitware (CMake)"},
    {"SQLite (D. Richard Hipp / SQLite Consortium)", "DejaVu fonts"},
    {"Free Software Foundation (GCC)", "Debian"},
};

// Plain text shows a path or comment that holds markup characters just as it is written, and word
// wrap lets a long database path run on to further lines.
QLabel *centredLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}
} // namespace

frmAbout::frmAbout(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Deskora"));
    setFixedSize(Twips::toPixels(kAboutWidth), Twips::toPixels(kAboutHeight));
    QFont font(QStringLiteral("Sans Serif"), 8);
    font.setStyleHint(QFont::SansSerif);
    // The constructor of QFont takes whole points, so the fraction is set apart.
    font.setPointSizeF(8.25);
    font.setBold(true);
    // Set before the boxes are built: they inherit this font, and buildProgramBox() measures it
    // for the height of lblComment.
    setFont(font);

    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setFixedSize(Twips::toPixels(kPicture), Twips::toPixels(kPicture));
    Picture1->setPixmap(ProgramArt::splashPicture(Picture1->size()));

    QGroupBox *programBox = buildProgramBox();
    QGroupBox *makersBox = buildMakersBox();
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    // Hides instead of closing, so the owner can show the same object again.
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        if (isVisible())
            hide();
    });

    auto *top = new QHBoxLayout;
    top->addWidget(Picture1, 0, Qt::AlignTop);
    top->addWidget(programBox, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 3);
    layout->addWidget(makersBox, 2);
    layout->addLayout(buttons);

    load();
}

QGroupBox *frmAbout::buildProgramBox()
{
    auto *frame1 = new QGroupBox(this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    lblTitle = centredLabel(QStringLiteral("lblTitle"), frame1);
    lblVersion = centredLabel(QStringLiteral("lblVersion"), frame1);
    lblCopyright = centredLabel(QStringLiteral("lblCopyright"), frame1);
    lblDatabase = centredLabel(QStringLiteral("lblDatabase"), frame1);
    lblComment = centredLabel(QStringLiteral("lblComment"), frame1);
    // Keeps room for two lines even when the comment is short or empty.
    lblComment->setMinimumHeight(2 * fontMetrics().height());
    auto *frame1Layout = new QVBoxLayout(frame1);
    for (QLabel *label : {lblTitle, lblVersion, lblCopyright, lblDatabase, lblComment})
        frame1Layout->addWidget(label);
    return frame1;
}

QGroupBox *frmAbout::buildMakersBox()
{
    auto *frame2 = new QGroupBox(this);
    frame2->setObjectName(QStringLiteral("Frame2"));
    auto *frame2Layout = new QGridLayout(frame2);
    auto *toolsHeading = new QLabel(QStringLiteral("Tools and components used in this program are by:"), frame2);
    toolsHeading->setObjectName(QStringLiteral("lblTools"));
    toolsHeading->setWordWrap(true);
    frame2Layout->addWidget(toolsHeading, 0, 0, 1, 2);
    // Row 0 is taken by the heading, which spans both columns.
    int row = 1;
    for (const auto &pair : kMakers) {
        for (int column = 0; column < 2; ++column) {
            auto *maker = new QLabel(QString::fromUtf8(pair[column]), frame2);
            // Numbers the labels from 1, row by row: row 2, column 1 gives (2 - 1) * 2 + 1 + 1 =
            // 4, so "lblMaker4".
            maker->setObjectName(QStringLiteral("lblMaker%1").arg((row - 1) * 2 + column + 1));
            maker->setWordWrap(true);
            frame2Layout->addWidget(maker, row, column);
        }
        ++row;
    }
    return frame2;
}

// Gives the text up to "bytes)"; load() adds the fixed ending. Date and size are read from the
// file at each call.
QString frmAbout::versionText(const QString &programFile)
{
    const QFileInfo file(programFile);
    return QStringLiteral("Version ") + ProgramVersionNumber() + QStringLiteral(" (")
           + ShortDate(file.lastModified().date()) + QStringLiteral(" - ") + QString::number(file.size())
           + QStringLiteral(" bytes)");
}

void frmAbout::load()
{
    const QString module = QStringLiteral("About Form"), procedure = QStringLiteral("Form Load");
    QString task = QStringLiteral("Centering Form");
    CenterForm(this);

    task = QStringLiteral("Reading Program File");
    const QString program = QCoreApplication::applicationFilePath();
    for (;;) {
        if (QFileInfo(program).isFile()) {
            lblVersion->setText(versionText(program));
            break;
        }
        const Outcome missing = Outcome::failed(QStringLiteral("File not found: ") + program, 53);
        // Any answer but Retry leaves the loop with lblVersion still empty, and the box then shows
        // just the fixed ending there.
        if (HandleError(FromOutcome(missing), module, procedure, task) != Prompt::AnswerRetry)
            break;
    }

    task = QStringLiteral("Setting Labels");
    const ProgramVersion &info = ProgramVersionInfo();
    lblTitle->setText(info.fileDescription);
    lblCopyright->setText(info.legalCopyright);
    lblComment->setText(info.comments);
    lblDatabase->setText(QStringLiteral("Database = ") + DatabasePath());
    // Appends to what the loop above put in the label, so it has to come after it.
    lblVersion->setText(lblVersion->text() + QStringLiteral(" - 32 Bit "));
}

// The base class gets the event in either case. The visibility test leaves out a deactivation that
// arrives when the box is already hidden.
bool frmAbout::event(QEvent *event)
{
    // Leaving the box puts it away, as OK does.
    if (event->type() == QEvent::WindowDeactivate && isVisible())
        hide();
    return QDialog::event(event);
}
