#include "LevelPictures.h"

#include "BareWindow.h"
#include "GuiMiscUi.h"
#include "LocatorSettings.h"
#include "Prompt.h"
#include "SiteFolder.h"

#include <QFileDialog>
#include <QHash>
#include <QFileInfo>
#include <QImageReader>

QList<QPixmap> LevelPictures::load(int levels, QWidget *parent, bool kiosk)
{
    // A picture is shown only from a folder the site's programs may use (dkfloors draws into
    // none other): in one that others may write, anyone may put a picture of their own in the
    // site's place. Each folder is judged once a load; the refusal, empty where it may be used.
    QHash<QString, QString> refusals;
    const auto refusalOf = [&refusals](const QString &path) {
        const QString folder = QFileInfo(path).absolutePath();
        if (!refusals.contains(folder)) {
            const Outcome usable = SiteFolder::check(folder, QStringLiteral("pictures folder"));
            refusals.insert(folder, usable ? QString() : usable.reason());
        }
        return refusals.value(folder);
    };
    QList<QPixmap> pictures;
    for (int level = 0; level <= levels; ++level) {
        pictures.append(QPixmap());
        QString path = LocatorSettings::levelPicture(level);
        while (path.isEmpty()) {
            Prompt::instance().message(QStringLiteral("Level %1 not defined ").arg(level), Prompt::Ok, Prompt::Exclamation);
            const QString chosen = choose(parent, kiosk);
            // A kiosk nobody answers is not held at start-up: a cancelled choice leaves the level bare.
            if (chosen.isEmpty())
                break;
            LocatorSettings::setLevelPicture(level, chosen);
            path = LocatorSettings::levelPicture(level);
        }
        // Until a picture loads: a missing file is reported and passed over, an unreadable
        // one is asked for again.
        while (!path.isEmpty()) {
            if (!QFileInfo(path).isFile()) {
                Prompt::instance().message(path + QStringLiteral(" Cannot be Loaded"));
                break;
            }
            if (const QString refused = refusalOf(path); !refused.isEmpty()) {
                Prompt::instance().message(path + QStringLiteral(" Cannot be Loaded: ") + refused);
                break;
            }
            pictures[level] = read(path);
            if (!pictures[level].isNull())
                break;
            Prompt::instance().message(QStringLiteral("Could not find level %1 picture %2").arg(level).arg(path));
            path = choose(parent, kiosk);
            if (!path.isEmpty())
                LocatorSettings::setLevelPicture(level, path);
        }
    }
    return pictures;
}

QString LevelPictures::choose(QWidget *parent, bool kiosk)
{
    QFileDialog dialog(parent, QString(), QString(), QStringLiteral("Pictures (*.png *.jpg *.jpeg *.bmp *.gif)"));
    dialog.setObjectName(QStringLiteral("dlgLevelPicture"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    // At a kiosk the dialog is one of its own windows: Qt's own, which the kiosk can strip of
    // its frame and keep on the screen, not the desktop's.
    // Centred on the screen as the kiosk's dialogs are: at the kiosk's start its window is not
    // shown yet to be centred over.
    if (kiosk) {
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        BareWindow::dress(&dialog);
        dialog.adjustSize();
        CenterForm(&dialog);
    }
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

QPixmap LevelPictures::read(const QString &path)
{
    // Only formats Qt reads are shown; a huge or damaged file is refused, never half drawn.
    QImageReader reader(path);
    reader.setAllocationLimit(256);
    const QImage image = reader.read();
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}
