#include "frmMain.h"

#include "GuiMiscUi.h"
#include "Prompt.h"
#include "ProgramArt.h"
#include "Twips.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace DbMigrate {

namespace {

constexpr int FormWidth = 6465; // twips
constexpr int FormHeight = 2520;
constexpr int BarHeight = 255;

QFrame *makeShape(QWidget *parent, const char *name)
{
    auto *shape = new QFrame(parent);
    shape->setObjectName(QLatin1String(name));
    shape->setFrameShape(QFrame::Box);
    shape->setFixedHeight(Twips::toPixels(BarHeight));
    shape->setAutoFillBackground(true);
    shape->setBackgroundRole(QPalette::Button);
    return shape;
}

QFrame *makeFill(QFrame *shape, const char *name)
{
    auto *fill = new QFrame(shape);
    fill->setObjectName(QLatin1String(name));
    // A style sheet, as some styles paint a frame's own background in their colours.
    fill->setStyleSheet(QStringLiteral("background-color: blue; border: none;"));
    return fill;
}

} // namespace

frmMain::frmMain(const QString &commandLine, const QString &programDir, QWidget *parent)
    // A tool window: a fixed frame with a title only, and no entry in the task bar.
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_commandLine(commandLine), m_programDir(programDir)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Data Update"));
    setFixedSize(Twips::toPixels(FormWidth), Twips::toPixels(FormHeight));

    m_picInstall = new QLabel(this);
    m_picInstall->setObjectName(QStringLiteral("picInstall"));
    m_picInstall->setFixedSize(Twips::toPixels(480), Twips::toPixels(480));
    m_picInstall->setPixmap(ProgramArt::applicationIcon().pixmap(Twips::toPixels(480)));

    m_label3 = new QLabel(QStringLiteral("Transfering data from old files to new.  The old file, if any, will be saved as DKR.BAK."), this);
    m_label3->setObjectName(QStringLiteral("Label3"));
    m_label3->setWordWrap(true);

    m_label1 = new QLabel(QStringLiteral("Label1"), this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label2 = new QLabel(QStringLiteral("Label2"), this);
    m_label2->setObjectName(QStringLiteral("Label2"));

    m_shape1 = makeShape(this, "Shape1");
    m_fill1 = makeFill(m_shape1, "Fill1");
    m_shape2 = makeShape(this, "Shape2");
    m_fill2 = makeFill(m_shape2, "Fill2");

    auto *top = new QHBoxLayout;
    top->setSpacing(Twips::toPixels(240));
    top->addWidget(m_picInstall, 0, Qt::AlignTop);
    top->addWidget(m_label3, 1);
    auto *layout = new QVBoxLayout(this);
    const int margin = Twips::toPixels(240);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(0);
    layout->addLayout(top);
    layout->addSpacing(Twips::toPixels(105));
    layout->addWidget(m_label1);
    layout->addWidget(m_shape1);
    layout->addSpacing(Twips::toPixels(105));
    layout->addWidget(m_label2);
    layout->addWidget(m_shape2);
    layout->addStretch(1);
    placeFills();
}

DatabaseUpdate::UpdateReport frmMain::load()
{
    m_label2->clear();
    CenterForm(this);
    show();
    QWidget::repaint();
    DatabaseUpdate update(m_commandLine, m_programDir, *this, Prompt::instance());
    const DatabaseUpdate::UpdateReport result = update.run();
    hide();
    return result;
}

void frmMain::showProgress(const QString &text, int done, int total)
{
    // The window stays up for the whole update: no text keeps the step shown, no total the bar.
    if (!text.isEmpty())
        setStepText(text);
    if (total > 0)
        setOverall(int(qint64(done) * FullWidth / total));
}

void frmMain::setStepText(const QString &text)
{
    if (m_label1->text() == text)
        return;
    m_label1->setText(text);
    m_changed = true;
}

void frmMain::setDetailText(const QString &text)
{
    if (m_label2->text() == text)
        return;
    m_label2->setText(text);
    m_changed = true;
}

void frmMain::setOverall(int twips)
{
    twips = qBound(0, twips, FullWidth);
    if (twips == m_overall)
        return;
    m_overall = twips;
    placeFills();
    m_changed = true;
}

void frmMain::setTableBar(int twips)
{
    twips = qBound(0, twips, FullWidth);
    if (twips == m_table)
        return;
    m_table = twips;
    placeFills();
    m_changed = true;
}

void frmMain::repaint()
{
    // The update asks for a repaint after every row of some tables; a window that shows the
    // same as before is not drawn again.
    if (!m_changed)
        return;
    m_changed = false;
    QWidget::repaint();
}

void frmMain::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeFills();
}

void frmMain::placeFills()
{
    // The fills keep the proportion of their twips to the frame's 6000, whatever the frame's
    // width in pixels turned out to be.
    const auto place = [](QFrame *shape, QFrame *fill, int twips) {
        const int width = int(qint64(shape->width()) * twips / FullWidth);
        fill->setGeometry(0, 0, width, shape->height());
    };
    place(m_shape1, m_fill1, m_overall);
    place(m_shape2, m_fill2, m_table);
}

} // namespace DbMigrate
