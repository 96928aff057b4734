#include "TestFixture.h"

#include "Language.h"
#include "Settings.h"

#include <QLocale>

TestFixture::TestFixture(const QDateTime &now)
    : clock(now)
{
    pin(&clock);
}

TestFixture::TestFixture(Time)
{
    pin(nullptr);
}

TestFixture::~TestFixture()
{
    Clock::setInstance(nullptr);
    ResetSettingsCaches();
    ClearTranslations();
}

void TestFixture::pinLocale()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestFixture::pin(Clock *processClock)
{
    pinLocale();
    Clock::setInstance(processClock);
    ResetSettingsCaches();
    ClearTranslations();
}
