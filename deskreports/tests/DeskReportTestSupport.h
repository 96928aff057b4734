#pragma once

#include "Database.h"
#include "ExInits.h"
#include "Language.h"
#include "ReportJob.h"
#include "ReportPrinter.h"
#include "../../reports/tests/ReportTestSupport.h"
#include "Settings.h"
#include "SiteBuilder.h"
#include "TestDataDir.h"
#include "TestFixture.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <functional>
#include <memory>

// A site for the report tests: the test fixture with its clock at a fixed moment, a fresh
// database as dbMain, and a text file destination whose file the test reads.
class ReportSite
{
public:
    ReportSite() : m_fixture(At(2026, 3, 2, 8, 30))
    {
        SetMainDatabase(m_dir.openMain());
        m_printer.setPrinterName(ReportPrinter::pdfFileName());
    }
    ~ReportSite()
    {
        SetMainDatabase(nullptr);
    }

    Database &db() { return *dbMain(); }

    // Loads these English texts' translations (the site's default language).
    bool loadTranslations(const QList<QPair<QString, QString>> &pairs)
    {
        Result<std::unique_ptr<Database>> opened = Database::open(QDir(m_dir.dataDir()).filePath(QStringLiteral("language.mdb")));
        if (!opened)
            return false;
        std::unique_ptr<Database> language = opened.take();
        for (const auto &[english, translated] : pairs) {
            if (!language->execute(QStringLiteral("INSERT INTO Language (Language, \"English Text\", \"Translated Text\") "
                                                  "VALUES ('ENU', :English, :Translated)"),
                                   {{QStringLiteral("English"), english}, {QStringLiteral("Translated"), translated}}))
                return false;
        }
        language.reset();
        return LoadLanguage();
    }
    ManualClock &clock() { return m_fixture.clock; }
    ReportPrinter &printer() { return m_printer; }

    // Runs `report` on a text file job begun here and gives back the file it wrote; the
    // report's answer comes back in `outcome`.
    QString textOf(const std::function<Outcome(ReportJob &)> &report, Outcome *outcome = nullptr)
    {
        const QString path = QDir(m_dir.dataDir()).filePath(QStringLiteral("report%1.txt").arg(++m_files));
        ScriptedChooser chooser;
        chooser.answers << path;
        ReportJob job(&m_printer);
        job.setDatabase(dbMain());
        job.SetOutputMode(ReportJob::TextFile);
        job.BeginPrintJob();
        const Outcome result = report(job);
        // A section prints into a job that its caller ends.
        if (job.isOpen())
            job.EndPrintJob();
        if (outcome)
            *outcome = result;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromUtf8(file.readAll());
    }

    // The text forms of the layout primitives.
    static QString rule() { return QString(50, QLatin1Char('-')) + QStringLiteral("\r\n"); }
    static QString heading(const QString &title, const QString &subtitle, const QString &dateLine)
    {
        return rule() + rule() + title + QLatin1Char('\t') + subtitle + QStringLiteral("\r\n") + dateLine
               + QStringLiteral("\r\n") + rule() + rule();
    }
    static QString sub(const QString &text) { return rule() + text + QStringLiteral("\r\n"); }
    static QString row(const QStringList &cells)
    {
        QString line;
        for (const QString &cell : cells)
            line += QLatin1Char('\t') + cell;
        return line + QStringLiteral("\r\n");
    }
    static QString para(const QString &text) { return text + QStringLiteral("\r\n"); }

private:
    TestFixture m_fixture;
    TestDataDir m_dir;
    ReportPrinter m_printer;
    int m_files = 0;
};
