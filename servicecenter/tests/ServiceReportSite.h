#pragma once

// A small site for the service center's reports: the test fixture with its clock on Friday
// 6 March 2026, 4 PM, a fresh data directory and its database, a printer that prints into
// a PDF file, one report job and the window's report state. run() sends a report to a text
// file and hands back its lines, each rule of the text output written "---".

#include "../../reports/tests/ReportTestSupport.h"
#include "Database.h"
#include "ExInits.h"
#include "Outcome.h"
#include "Progress.h"
#include "ReportJob.h"
#include "ReportPrinter.h"
#include "ServiceReportState.h"
#include "Settings.h"
#include "SiteBuilder.h"
#include "TestDataDir.h"
#include "TestFixture.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <functional>
#include <memory>

class ServiceReportSite : public Progress
{
public:
    ServiceReportSite() : fixture(At(2026, 3, 6, 16, 0))
    {
        db = dir.openMain();
        printer.setPrinterName(ReportPrinter::pdfFileName());
        job.setDatabase(db.get());
        state.statusDisplay = this;
        state.runningChanged = [this](bool running) { runningChanges << running; };
    }
    ~ServiceReportSite() override { db.reset(); }

    // The window's status line, written down.
    void showProgress(const QString &text, int done, int total) override
    {
        statusText = text;
        statusPercent = percentOf(done, total);
        ++statusCalls;
    }

    bool isValid() const { return dir.isValid() && db; }

    // Sends the report that `report` runs to a text file; its lines, or none when no file
    // was written.
    QStringList run(const std::function<Outcome()> &report, Outcome *outcome = nullptr)
    {
        const QString path = QDir(dir.dataDir()).filePath(QStringLiteral("report%1.txt").arg(++m_files));
        chooser.answers = {path};
        job.SetOutputMode(ReportJob::TextFile);
        const Outcome result = report();
        if (outcome)
            *outcome = result;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
        for (QString &line : lines) {
            if (line == QString(50, QLatin1Char('-')))
                line = QStringLiteral("---");
        }
        return lines;
    }

    void sql(const QString &statement, const QVariantMap &params = {})
    {
        if (const Result<DbChange> done = db->execute(statement, params); !done)
            QTest::qFail(qPrintable(done.reason()), __FILE__, __LINE__);
    }

    TestFixture fixture;
    WatchedClock &clock = fixture.clock;
    ScriptedPrompt &prompt = fixture.prompt;
    TestDataDir dir;
    std::unique_ptr<Database> db;
    ScriptedChooser chooser;
    ReportPrinter printer;
    ReportJob job{&printer};
    ServiceReportState state;
    QString statusText;
    int statusPercent = -1;
    int statusCalls = 0;
    QList<bool> runningChanges;

private:
    int m_files = 0;
};
