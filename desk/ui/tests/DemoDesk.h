#pragma once

// dkmain on a fresh copy of the demo site, as the program starts: the test fixture on the
// machine's clock (the demo's dates follow the day it is made), the demo's data in a
// throw-away site, and the main window loaded. The main connection and
// the window go with it.

#include "frmMain.h"

#include "ExInits.h"
#include "Schema.h"
#include "TestDataDir.h"
#include "TestFixture.h"

#include <QDir>

#include <memory>

class DemoDesk
{
public:
    ~DemoDesk()
    {
        window.reset();
        CloseAllDatabases();
    }

    // Loads the demo and the main window; false with the reason when either fails.
    bool start(QString *why)
    {
        if (!site.isValid()) {
            *why = QStringLiteral("no site");
            return false;
        }
        const Outcome loaded = Schema::loadScript(site.databasePath(),
                                                  QDir(QStringLiteral(DESKORA_SOURCE_DIR)).filePath(QStringLiteral("data/demo.sql")));
        if (!loaded) {
            *why = loaded.reason();
            return false;
        }
        window = std::make_unique<Desk::frmMain>();
        if (const Outcome loaded = window->load(); !loaded) {
            *why = loaded.reason();
            return false;
        }
        return true;
    }

    TestFixture fixture{TestFixture::SystemTime};
    ScriptedPromptWithSteps &prompt = fixture.prompt;
    TestDataDir site;
    std::unique_ptr<Desk::frmMain> window;
};
