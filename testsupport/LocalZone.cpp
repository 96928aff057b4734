#include "LocalZone.h"

#include <QTest>

#include <ctime>

LocalZone::LocalZone(const QByteArray &zone)
    : m_before(qgetenv("TZ")), m_hadOne(qEnvironmentVariableIsSet("TZ"))
{
    qputenv("TZ", zone);
    ::tzset();
}

LocalZone::~LocalZone()
{
    if (m_hadOne)
        qputenv("TZ", m_before);
    else
        qunsetenv("TZ");
    ::tzset();
}

void LocalZone::addClockChangeRows()
{
    QTest::addColumn<QDateTime>("stamp");
    QTest::addColumn<QDateTime>("look");
    QTest::addColumn<bool>("takenAtOnce");
    const auto utc = [](int month, int day, int hour, int minute, int second) {
        return QDateTime(QDate(2026, month, day), QTime(hour, minute, second), Qt::UTC);
    };
    // At 2:00 on 1 November the clocks go back to 1:00: written at the first 1:59:50, the
    // file is fifteen seconds old at 1:00:05 after the change.
    QTest::newRow("autumn: written before the change, looked at after it")
        << utc(11, 1, 5, 59, 50) << utc(11, 1, 6, 0, 5) << true;
    // At 2:00 on 8 March the clocks go forward to 3:00: written at 1:59:59, the file is one
    // second old at 3:00:00, and may still be being written.
    QTest::newRow("spring: written a second before the change")
        << utc(3, 8, 6, 59, 59) << utc(3, 8, 7, 0, 0) << false;
}
