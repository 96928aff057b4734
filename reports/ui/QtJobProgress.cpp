/*
 * Shows job progress in a dialog that is built on the first report and dropped by finish(), so the
 * next job starts with a new one.
 */
#include "QtJobProgress.h"

#include <QApplication>
#include <QProgressDialog>

QtJobProgress::~QtJobProgress()
{
    delete m_dialog;
}

void QtJobProgress::showProgress(const QString &text, int done, int total)
{
    if (!m_dialog) {
        m_dialog = new QProgressDialog(QApplication::activeWindow());
        m_dialog->setObjectName(QStringLiteral("frmJobProgress"));
        m_dialog->setWindowTitle(QStringLiteral("Printing"));
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_dialog->setMinimumDuration(500);
        // Without these two, reaching the maximum would reset and hide the dialog before finish().
        m_dialog->setAutoReset(false);
        m_dialog->setAutoClose(false);
    }
    // A maximum of 0 would show a busy bar, so a total of 0 becomes 1.
    m_dialog->setMaximum(std::max(1, total));
    m_dialog->setLabelText(text);
    m_dialog->setValue(std::min(done, std::max(1, total)));
}

bool QtJobProgress::stopRequested()
{
    QApplication::processEvents();
    return m_dialog && m_dialog->wasCanceled();
}

void QtJobProgress::finish()
{
    if (m_dialog) {
        m_dialog->deleteLater();
        m_dialog = nullptr;
    }
}
