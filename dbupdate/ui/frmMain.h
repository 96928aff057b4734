#pragma once

#include "DatabaseUpdate.h"
#include "UpdateProgress.h"

#include <QWidget>

class QFrame;
class QLabel;

namespace DbMigrate {

// The one window of dbmigrate: a fixed dialog that shows the update's current step, a
// detail line and two bars (the whole update, the current table) while load() runs the
// update. The window handles no events while the update works; it is drawn only when the
// update repaints.
class frmMain : public QWidget, public UpdateProgress
{
    Q_OBJECT

public:
    // `commandLine` is the data directory as given (empty: `programDir`).
    frmMain(const QString &commandLine, const QString &programDir, QWidget *parent = nullptr);

    // Centres and shows the window, runs the whole update, then hides the window.
    DatabaseUpdate::UpdateReport load();

    // The bars' widths in twips, as the update set them.
    int overallTwips() const { return m_overall; }
    int tableTwips() const { return m_table; }

    void showProgress(const QString &text, int done, int total) override;
    void setDetailText(const QString &text) override;
    void setTableBar(int twips) override;
    void repaint() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setStepText(const QString &text);
    void setOverall(int twips);
    void placeFills();

    QString m_commandLine;
    QString m_programDir;
    QLabel *m_picInstall = nullptr;
    QLabel *m_label1 = nullptr;
    QLabel *m_label2 = nullptr;
    QLabel *m_label3 = nullptr;
    QFrame *m_shape1 = nullptr;
    QFrame *m_fill1 = nullptr;
    QFrame *m_shape2 = nullptr;
    QFrame *m_fill2 = nullptr;
    int m_overall = 15;
    int m_table = 15;
    bool m_changed = false; // something shown differs from the last repaint
};

} // namespace DbMigrate
