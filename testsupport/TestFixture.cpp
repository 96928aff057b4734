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

TestFixture::TestFixture(Clock &processClock)
{
    pin(&processClock);
}

TestFixture::~TestFixture()
{
    // A fixture that ends after the next one began (a test's set-up replacing it) leaves
    // the newer one's clock in place.
    if (&Clock::instance() == m_installed)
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
    m_installed = processClock;
    Clock::setInstance(processClock);
    ResetSettingsCaches();
    ClearTranslations();
}
