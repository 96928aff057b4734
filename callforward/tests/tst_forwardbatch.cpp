#include <QTest>
class tst_forwardbatch : public QObject
{
    Q_OBJECT
};
QTEST_GUILESS_MAIN(tst_forwardbatch)
#include "tst_forwardbatch.moc"
