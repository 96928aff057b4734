#include "TestFixture.h"

#include "AppControl.h"
#include "Translate.h"
#include "Settings.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTimer>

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

void TestFixture::forgetProgramQuit()
{
    AppControl::reset();
    // Qt forgets a quit only as its main loop ends: one turn of it, ended at once.
    QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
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
