/*
 * Lets the user pick the leader style for printed captions and open the print styles window. The
 * radio buttons keep m_style up to date as they are switched, and nothing is saved until OK.
 * Cancel therefore drops the leader choice, while the print styles window runs as a dialog of its
 * own.
 */
#include "frmPrintOptions.h"

#include "ErrorBox.h"
#include "ExInits.h"
#include "GuiMiscUi.h"
#include "PrintStyles.h"
#include "TranslateForm.h"
#include "frmPrintStyles.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// The fixed sample of a row: "Caption", a line, "Value".
class LeaderSample : public QWidget
{
public:
    explicit LeaderSample(QWidget *parent) : QWidget(parent) { setMinimumSize(160, 24); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QFont bold = font();
        bold.setBold(true);
        painter.setFont(bold);
        // The baseline sits 6 pixels above the bottom: at a height of 24 the text stands at 18 and
        // the line at 20.
        const int base = height() - 6;
        painter.drawText(QPoint(4, base), QStringLiteral("Caption"));
        // Measured with the bold font the caption is drawn in, plus its left margin of 4, so the
        // line begins right where the word ends.
        const int end = 4 + QFontMetrics(bold).horizontalAdvance(QStringLiteral("Caption"));
        // The line ends at the middle and the value starts 4 pixels after it: 80 and 84 at a width
        // of 160.
        painter.drawLine(end, base + 2, width() / 2, base + 2);
        painter.setFont(font());
        painter.drawText(QPoint(width() / 2 + 4, base), QStringLiteral("Value"));
    }
};
} // namespace

frmPrintOptions::frmPrintOptions(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrintOptions"));
    setWindowTitle(QStringLiteral("Print Options"));
    m_openStyles = [](QWidget *owner) {
        frmPrintStyles styles(dbMain(), owner);
        styles.exec();
    };

    auto *frame1 = new QGroupBox(QStringLiteral("Leader Options"), this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    auto *frame1Layout = new QHBoxLayout(frame1);
    auto *options = new QVBoxLayout;
    const char *names[] = {"None", "Boxes", "Lines"};
    // The position in the list is the style number that gets saved: 0 for None, 1 for Boxes, 2 for
    // Lines. Reordering the names would change what a stored number means.
    for (int i = 0; i < 3; ++i) {
        m_options[i] = new QRadioButton(QString::fromLatin1(names[i]), frame1);
        m_options[i]->setObjectName(QStringLiteral("optLeader_%1").arg(i));
        options->addWidget(m_options[i]);
        // The signal also comes from the button being switched off, so only the one switched on
        // sets the style.
        connect(m_options[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                m_style = i;
        });
    }
    frame1Layout->addLayout(options);
    frame1Layout->addWidget(new LeaderSample(frame1));

    auto *frame2 = new QGroupBox(QStringLiteral("Print Styles Based on Caption"), this);
    frame2->setObjectName(QStringLiteral("Frame2"));
    auto *frame2Layout = new QHBoxLayout(frame2);
    auto *command1 = new QPushButton(QStringLiteral("Set Print Styles"), frame2);
    command1->setObjectName(QStringLiteral("Command1"));
    auto *sample = new QLabel(QStringLiteral("<b>Caption</b>&nbsp;&nbsp;<i>Value</i>"), frame2);
    frame2Layout->addWidget(command1);
    frame2Layout->addWidget(sample);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame1);
    layout->addWidget(frame2);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &frmPrintOptions::cmdOKClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(command1, &QPushButton::clicked, this, [this] {
        if (m_openStyles)
            m_openStyles(this);
    });

    // The stored style is used as an index into the three buttons, so it has to be 0 to 2.
    m_style = PrintStyles::readLeaderStyle();
    m_options[m_style]->setChecked(true);
    // Translation comes before sizing because it can change text lengths, and centering comes last
    // because it needs the final size.
    TranslateForm(this);
    adjustSize();
    CenterForm(this);
}

void frmPrintOptions::cmdOKClick()
{
    const Outcome saved = PrintStyles::saveLeaderStyle(m_style);
    // A failed save is reported with its context, and the dialog is then accepted just as after a
    // successful one.
    if (saved.isFailed())
        HandleError(FromOutcome(saved), QStringLiteral("Print Options"), QStringLiteral("OK"),
                    QStringLiteral("Saving the leader style"));
    accept();
}
