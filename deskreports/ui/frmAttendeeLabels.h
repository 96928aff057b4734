#pragma once

#include "LabelLayout.h"
#include "LabelLayoutSettings.h"

#include <QDialog>
#include <QFont>

#include <array>
#include <functional>
#include <optional>

class QFrame;
class QLabel;
class UpDown;

// The layout window of the name badges ("File Labels"): a full-size sample label with the
// person's name and the event name on it, the label's size and each text's font and offset.
// Every change is stored at once in the per-user store; OK and Cancel only close the window,
// and the layout in effect is what the sample shows. Each showing reads the store again.
class frmAttendeeLabels : public QDialog
{
    Q_OBJECT

public:
    // Asks for a font, preset with `font`; nothing when the user cancels.
    using FontChooser = std::function<std::optional<QFont>(const QFont &font, QWidget *owner)>;

    explicit frmAttendeeLabels(QWidget *parent = nullptr);

    // The sample texts the badge run sets before showing the window.
    void setSampleTexts(const QString &name, const QString &description);
    // The layout of the sample: lengths in twips, fonts as shown.
    LabelLayout layout() const;
    void setFontChooser(FontChooser chooser) { m_chooseFont = std::move(chooser); }

    // Reads the store and lays the sample out (done on every showing).
    void Form_Activate();
    // A spin of one value by a tenth of an inch; refused clicks change nothing.
    void spin(LabelLayoutSettings::Length length, bool up);
    void cmdNameFont_Click() { chooseFont(LabelLayoutSettings::Name); }
    void cdmDescriptionFont_Click() { chooseFont(LabelLayoutSettings::Description); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Shows a length's new text, applies it to the sample and stores it (set), or does all
    // but store it (show).
    void setLength(LabelLayoutSettings::Length length, const QString &text);
    void showLength(LabelLayoutSettings::Length length, const QString &text);
    // The same for a text's font; the name's face is what is stored of it.
    void setSampleFont(LabelLayoutSettings::Text text, const QFont &font);
    void showSampleFont(LabelLayoutSettings::Text text, const QFont &font);
    void chooseFont(LabelLayoutSettings::Text text);
    void placeSample();
    static QFont toQFont(const LabelLayout::Font &font);
    static LabelLayout::Font fromQFont(const QFont &font);

    QFrame *picLabel;
    QLabel *txtName;
    QLabel *txtDescription;
    std::array<QLabel *, 6> m_values{}; // lblWidth ... lblDescriptionY, by Length
    std::array<UpDown *, 6> m_spinners{};
    QLabel *lblNameFont;
    QLabel *lblDescriptionFont;
    FontChooser m_chooseFont;
};
