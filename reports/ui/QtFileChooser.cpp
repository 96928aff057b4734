/*
 * Asks for a save name with a Qt file dialog, cutting the caller's filter down to the part Qt
 * understands.
 */
#include "QtFileChooser.h"

#include <QApplication>
#include <QFileDialog>

QString QtFileChooser::dialogFilter(const QString &filter)
{
    // Takes the text before the first bar; a filter without a bar comes back whole.
    return filter.section(QLatin1Char('|'), 0, 0);
}

std::optional<QString> QtFileChooser::saveFileName(const QString &caption, const QString &folder,
                                                   const QString &filter)
{
    QFileDialog dialog(QApplication::activeWindow(), caption, folder, dialogFilter(filter));
    dialog.setObjectName(QStringLiteral("dlgSaveFile"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Cancelling gives nullopt rather than an empty name.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}
