/*
 * Puts a recording opener in place for a single key press, then resets it before returning the
 * addresses.
 */
#include "HelpOpened.h"

#include "Help.h"

#include <QTest>
#include <QWidget>

QList<QUrl> HelpOpenedByKey(QWidget *control, Qt::Key key)
{
    QList<QUrl> opened;
    SetHelpOpener([&opened](const QUrl &url) {
        opened << url;
        return true;
    });
    QTest::keyClick(control, key);
    SetHelpOpener({});
    return opened;
}
