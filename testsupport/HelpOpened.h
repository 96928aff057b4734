#pragma once

#include <QList>
#include <QUrl>

class QWidget;

// The help addresses that pressing `key` (F1 unless said) on `control` opens: caught on their
// way to the desktop's browser, which is not started.
QList<QUrl> HelpOpenedByKey(QWidget *control, Qt::Key key = Qt::Key_F1);
