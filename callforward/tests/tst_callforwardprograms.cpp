#include <QTest>
class tst_callforwardprograms : public QObject
{
    Q_OBJECT
};
QTEST_GUILESS_MAIN(tst_callforwardprograms)
#include "tst_callforwardprograms.moc"
