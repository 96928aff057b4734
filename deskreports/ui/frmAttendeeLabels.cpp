/*
 * Shows a label at its set size and lets the user change that size and the font and offset of its
 * two texts. The value labels in m_values are the working state: spin() and placeSample() read the
 * lengths back from their text, and so does layout(). Each showing runs Form_Activate(), which
 * fills them from the store; later changes go through setLength() or chooseFont(), which update
 * the sample first and then the store. The show methods leave the store alone, so that loading can
 * end in a single write.
 */
#include "frmAttendeeLabels.h"

#include "GuiMiscUi.h"
#include "TranslateForm.h"
#include "UpDown.h"

#include <QFontDialog>
#include <QFontInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// A twip is 1/1440 inch. With 15 twips to a pixel the sample is drawn at 96 pixels to the inch,
// whatever the screen's real resolution.
constexpr double TwipsPerInch = 1440;
constexpr double TwipsPerPixel = 15;

// Rounds to the nearest pixel: 0.1 inch is 144 twips, 144 / 15 = 9.6, so 10 pixels.
int pixels(double inches)
{
    return int(std::lround(inches * TwipsPerInch / TwipsPerPixel));
}
} // namespace

// Builds the controls only. The lengths read "0.0" until the first Form_Activate() fills them, so
// a layout() taken earlier has no real sizes.
frmAttendeeLabels::frmAttendeeLabels(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAttendeeLabels"));
    setWindowTitle(QStringLiteral("File Labels"));
    // QFontDialog returns the preset font when the user cancels, so only the ok flag can tell a
    // cancel from a choice. setFontChooser() can replace this chooser, for instance to answer
    // without a dialog.
    m_chooseFont = [](const QFont &font, QWidget *owner) -> std::optional<QFont> {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, font, owner);
        return ok ? std::optional<QFont>(chosen) : std::nullopt;
    };

    // The sample runs past its area when it is larger: the window neither grows nor scrolls.
    auto *sampleArea = new QWidget(this);
    // Room for a label of 4 by 2 inches, 384 by 192 pixels, plus a margin of 4 pixels on each
    // side; the move to (4, 4) below uses the same margin.
    sampleArea->setMinimumSize(pixels(4) + 8, pixels(2) + 8);
    picLabel = new QFrame(sampleArea);
    picLabel->setObjectName(QStringLiteral("picLabel"));
    picLabel->setFrameShape(QFrame::Box);
    picLabel->setAutoFillBackground(true);
    picLabel->setBackgroundRole(QPalette::Base);
    picLabel->move(4, 4);
    txtName = new QLabel(QStringLiteral("FirstName LastName"), picLabel);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtDescription = new QLabel(QStringLiteral("Event Name"), picLabel);
    txtDescription->setObjectName(QStringLiteral("txtDescription"));
    // Each text paints its own background, so where the two overlap the description, created last,
    // covers the name.
    for (QLabel *sample : {txtName, txtDescription}) {
        sample->setAutoFillBackground(true);
        sample->setBackgroundRole(QPalette::Base);
    }

    // Adds one row: caption, value and spinner. The click handlers capture the length by value
    // because they outlive this call.
    const auto valueLabel = [this](LabelLayoutSettings::Length length, const char *name, const char *spinner,
                                   QWidget *owner, QGridLayout *grid, int row, const QString &caption) {
        grid->addWidget(new QLabel(caption, owner), row, 0);
        auto *value = new QLabel(QStringLiteral("0.0"), owner);
        value->setObjectName(QString::fromLatin1(name));
        value->setFrameShape(QFrame::Panel);
        value->setFrameShadow(QFrame::Sunken);
        value->setMinimumWidth(48);
        value->setAutoFillBackground(true);
        value->setBackgroundRole(QPalette::Base);
        grid->addWidget(value, row, 1);
        auto *upDown = new UpDown(owner);
        upDown->setObjectName(QString::fromLatin1(spinner));
        grid->addWidget(upDown, row, 2);
        connect(upDown->upButton(), &QToolButton::clicked, this, [this, length] { spin(length, true); });
        connect(upDown->downButton(), &QToolButton::clicked, this, [this, length] { spin(length, false); });
        // Indexed by the Length value, so each Length must stay within the six slots of both
        // arrays.
        m_values[length] = value;
        m_spinners[length] = upDown;
    };
    // Fills row 0 of a text's frame. The label is handed back through a pointer to the member, and
    // the button is returned so that the caller can connect it.
    const auto fontRow = [](QWidget *owner, QGridLayout *grid, QLabel **label, const char *labelName,
                            const char *buttonName) {
        grid->addWidget(new QLabel(QStringLiteral("Font"), owner), 0, 0);
        *label = new QLabel(owner);
        (*label)->setObjectName(QString::fromLatin1(labelName));
        grid->addWidget(*label, 0, 1);
        auto *button = new QPushButton(QStringLiteral("..."), owner);
        button->setObjectName(QString::fromLatin1(buttonName));
        button->setMaximumWidth(32);
        grid->addWidget(button, 0, 2);
        return button;
    };

    auto *frame1 = new QGroupBox(QStringLiteral("Size"), this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    auto *grid1 = new QGridLayout(frame1);
    valueLabel(LabelLayoutSettings::Width, "lblWidth", "UpDown1", frame1, grid1, 0, QStringLiteral("Width"));
    valueLabel(LabelLayoutSettings::Height, "lblHeight", "UpDown2", frame1, grid1, 1, QStringLiteral("Height"));

    // The frame of one text: its font, then its offset.
    const auto textFrame = [&](const char *frameName, const QString &caption, QLabel **fontLabel, const char *fontName,
                               const char *buttonName, const char *xName, const char *xSpinner, const char *yName,
                               const char *ySpinner, LabelLayoutSettings::Text text) {
        auto *frame = new QGroupBox(caption, this);
        frame->setObjectName(QString::fromLatin1(frameName));
        auto *grid = new QGridLayout(frame);
        QPushButton *font = fontRow(frame, grid, fontLabel, fontName, buttonName);
        grid->addWidget(new QLabel(QStringLiteral("Offset"), frame), 1, 0, 1, 3);
        // Chooses which pair of lengths the X and Y rows edit, so one builder serves both texts.
        const bool name = text == LabelLayoutSettings::Name;
        valueLabel(name ? LabelLayoutSettings::NameX : LabelLayoutSettings::DescriptionX, xName, xSpinner, frame, grid,
                   2, QStringLiteral("X"));
        valueLabel(name ? LabelLayoutSettings::NameY : LabelLayoutSettings::DescriptionY, yName, ySpinner, frame, grid,
                   3, QStringLiteral("Y"));
        // Captures the text by value: the enclosing lambda captures by reference, and its
        // parameters are gone by the time of a click.
        connect(font, &QPushButton::clicked, this, [this, text] { chooseFont(text); });
        return frame;
    };
    QGroupBox *frame2 = textFrame("Frame2", QStringLiteral("Person Name"), &lblNameFont, "lblNameFont", "cmdNameFont",
                                  "lblNameX", "UpDown3", "lblNameY", "UpDown4", LabelLayoutSettings::Name);
    QGroupBox *frame3 = textFrame("Frame3", QStringLiteral("Event Name"), &lblDescriptionFont, "lblDescriptionFont",
                                  "cdmDescriptionFont", "lblDescriptionX", "UpDown6", "lblDescriptionY", "UpDown5",
                                  LabelLayoutSettings::Description);

    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    // Nothing to save or undo: every value was stored as it changed.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *frames = new QHBoxLayout;
    frames->addWidget(frame1);
    frames->addWidget(frame2);
    frames->addWidget(frame3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(sampleArea, 1);
    layout->addLayout(frames);
    layout->addLayout(buttons);

    CenterForm(this);
    TranslateForm(this);
}

// Only the name has its line breaks converted: "Ann\r\nLee" is shown as "Ann\nLee". The
// description is shown as given. The sample is placed again because new texts change the size of
// both labels.
void frmAttendeeLabels::setSampleTexts(const QString &name, const QString &description)
{
    // The sample shows a carriage return and line feed as one line break.
    QString shown = name;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    txtName->setText(shown);
    txtDescription->setText(description);
    placeSample();
}

void frmAttendeeLabels::showEvent(QShowEvent *event)
{
    // Runs before the base handler so that the sample is laid out from the store by the time the
    // window appears. A show event also comes when a minimized window is restored, and the store
    // is then read again.
    Form_Activate();
    QDialog::showEvent(event);
}

// Uses the show methods, not the set methods, so nothing is written until all values are in place.
void frmAttendeeLabels::Form_Activate()
{
    // Each value read is shown and applied as a change of it is, and written back: the lengths
    // and the name's face (the one the platform took), all in one write.
    using Settings = LabelLayoutSettings;
    for (const Settings::Length length : {Settings::Width, Settings::Height})
        showLength(length, Settings::lengthText(length));
    showSampleFont(Settings::Name, toQFont(Settings::font(Settings::Name)));
    for (const Settings::Length length : {Settings::NameX, Settings::NameY})
        showLength(length, Settings::lengthText(length));
    showSampleFont(Settings::Description, toQFont(Settings::font(Settings::Description)));
    for (const Settings::Length length : {Settings::DescriptionX, Settings::DescriptionY})
        showLength(length, Settings::lengthText(length));
    // The index follows the Length values, so saveShown() gets the texts in that order.
    std::array<QString, 6> shown;
    for (std::size_t n = 0; n < shown.size(); ++n)
        shown[n] = m_values[n]->text();
    Settings::saveShown(shown, lblNameFont->text());
}

void frmAttendeeLabels::setLength(LabelLayoutSettings::Length length, const QString &text)
{
    showLength(length, text);
    LabelLayoutSettings::saveLength(length, text);
}

// The text must be set before placeSample(), which reads the lengths from the labels and not from
// an argument.
void frmAttendeeLabels::showLength(LabelLayoutSettings::Length length, const QString &text)
{
    m_values[length]->setText(text);
    placeSample();
}

// Stores no more than the name's face; chooseFont() stores the full font afterwards. The face is
// read from lblNameFont, which showSampleFont() has just set, so the order matters.
void frmAttendeeLabels::setSampleFont(LabelLayoutSettings::Text text, const QFont &font)
{
    showSampleFont(text, font);
    if (text == LabelLayoutSettings::Name)
        LabelLayoutSettings::saveFace(LabelLayoutSettings::Name, lblNameFont->text());
}

void frmAttendeeLabels::showSampleFont(LabelLayoutSettings::Text text, const QFont &font)
{
    QLabel *sample = text == LabelLayoutSettings::Name ? txtName : txtDescription;
    sample->setFont(font);
    // The face the platform took, which may differ from the one asked for.
    const QString face = QFontInfo(sample->font()).family();
    // The name's font is rewritten with the face really in use, so layout() and the store get that
    // face too. The description's font keeps the face asked for, and only its label shows the one
    // in use.
    if (text == LabelLayoutSettings::Name) {
        lblNameFont->setText(face);
        QFont taken = sample->font();
        taken.setFamily(face);
        sample->setFont(taken);
    } else {
        lblDescriptionFont->setText(face);
    }
    placeSample();
}

// The limit is worked out at each click from the width and height now shown, so it follows earlier
// changes of the label's size. It applies only upwards; spinDown() gets just the text. When no new
// text comes back, neither the sample nor the store is touched.
void frmAttendeeLabels::spin(LabelLayoutSettings::Length length, bool up)
{
    const QString text = m_values[length]->text();
    const double limit = LabelLayoutSettings::upperLimit(length, LabelLayoutSettings::inches(m_values[LabelLayoutSettings::Width]->text()),
                                                         LabelLayoutSettings::inches(m_values[LabelLayoutSettings::Height]->text()));
    const std::optional<QString> spun = up ? LabelLayoutSettings::spinUp(text, limit) : LabelLayoutSettings::spinDown(text);
    if (spun)
        setLength(length, *spun);
}

// Opens the chooser with the sample's family, italic, underline and size, the size rounded to
// whole points: 9.75 becomes 10.
void frmAttendeeLabels::chooseFont(LabelLayoutSettings::Text text)
{
    QLabel *sample = text == LabelLayoutSettings::Name ? txtName : txtDescription;
    QFont preset(sample->font().family());
    preset.setPointSize(int(std::lround(sample->font().pointSizeF())));
    preset.setItalic(sample->font().italic());
    preset.setUnderline(sample->font().underline());
    // A cancelled choice leaves the sample as it was.
    const std::optional<QFont> chosen = m_chooseFont(preset, this);
    if (!chosen)
        return;
    setSampleFont(text, *chosen);
    // Saves the font from the sample, not from the choice, so that the name is stored with the
    // face set by showSampleFont().
    LabelLayoutSettings::saveFont(text, fromQFont(sample->font()));
}

void frmAttendeeLabels::placeSample()
{
    const auto inches = [this](LabelLayoutSettings::Length length) {
        return LabelLayoutSettings::inches(m_values[length] ? m_values[length]->text() : QString());
    };
    // At least one pixel each way, so a zero length still leaves a valid frame.
    picLabel->setFixedSize(std::max(1, pixels(inches(LabelLayoutSettings::Width))),
                           std::max(1, pixels(inches(LabelLayoutSettings::Height))));
    // No layout manages the two texts, so they must be fitted to their contents here, or a longer
    // text or larger font would be cut off.
    txtName->adjustSize();
    txtDescription->adjustSize();
    txtName->move(pixels(inches(LabelLayoutSettings::NameX)), pixels(inches(LabelLayoutSettings::NameY)));
    txtDescription->move(pixels(inches(LabelLayoutSettings::DescriptionX)), pixels(inches(LabelLayoutSettings::DescriptionY)));
}

// Reads the window, not the store. Lengths are not rounded to pixels as in the sample: "3.5" gives
// 3.5 × 1440 = 5040 twips.
LabelLayout frmAttendeeLabels::layout() const
{
    const auto twips = [this](LabelLayoutSettings::Length length) {
        return LabelLayoutSettings::inches(m_values[length]->text()) * TwipsPerInch;
    };
    LabelLayout l;
    l.width = twips(LabelLayoutSettings::Width);
    l.height = twips(LabelLayoutSettings::Height);
    l.nameFont = fromQFont(txtName->font());
    l.nameX = twips(LabelLayoutSettings::NameX);
    l.nameY = twips(LabelLayoutSettings::NameY);
    l.descriptionFont = fromQFont(txtDescription->font());
    l.descriptionX = twips(LabelLayoutSettings::DescriptionX);
    l.descriptionY = twips(LabelLayoutSettings::DescriptionY);
    return l;
}

// The size must be above zero: QFont refuses other point sizes and keeps its default.
QFont frmAttendeeLabels::toQFont(const LabelLayout::Font &font)
{
    QFont f(font.face);
    f.setPointSizeF(font.size);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    return f;
}

// family() gives the face asked for, not the one in use, which is why showSampleFont() writes the
// real face into the name's font first. The size is -1 for a font whose size was set in pixels.
LabelLayout::Font frmAttendeeLabels::fromQFont(const QFont &font)
{
    LabelLayout::Font f;
    f.face = font.family();
    f.size = font.pointSizeF();
    f.bold = font.bold();
    f.italic = font.italic();
    f.underline = font.underline();
    return f;
}
