// dkfloors DATADIR OUTDIR: draws a plain floor picture of every level of the site in
// DATADIR/DKR.MDB (its locations at their floor places) as OUTDIR/Level<i>.png, Level0.png
// being the overview, and prints the number of levels. The demo site's pictures come from it.

#include "AtomicFile.h"
#include "DataFolder.h"
#include "Database.h"
#include "FloorPlanDrawing.h"
#include "ProgramProcess.h"
#include "Settings.h"
#include "SiteFile.h"

#include <QBuffer>
#include <QMap>
#include <QTextStream>

int main(int argc, char *argv[])
{
    // The tool draws off screen, often from a script without a login session.
    const ProgramProcess process(argc, argv);
    QTextStream err(stderr);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        err << "usage: dkfloors DATADIR OUTDIR\n";
        return 2;
    }
    // What the kiosks show is drawn only from and into folders of the site the programs accept,
    // worked in as they were judged.
    const Result<DataFolder> data = DataFolder::judge(args.at(1), SiteFolder::OnRefusal::Ends, DataFolder::Settings::NotRead);
    if (!data) {
        err << data.reason() << "\n";
        return 1;
    }
    Result<std::unique_ptr<Database>> opened = data->openDatabase(QStringLiteral("DKR.MDB"));
    if (!opened) {
        err << "cannot open the database: " << opened.reason() << "\n";
        return 1;
    }
    const std::unique_ptr<Database> db = opened.take();
    const Result<DbRows> rows = db->query(QStringLiteral("SELECT Name, LocationLvl, LocationX, LocationY FROM Asset "
                                                         "WHERE Location <> 0 AND LocationLvl > 0 ORDER BY LocationLvl, Name"));
    if (!rows) {
        err << rows.outcome().diagnostic() << "\n";
        return 1;
    }
    QMap<int, QList<FloorPlanDrawing::Room>> levels;
    for (const DbRow &row : *rows) {
        levels[int(row.integer(QStringLiteral("LocationLvl")))].append(
            {row.text(QStringLiteral("Name")), int(row.integer(QStringLiteral("LocationX"))),
             int(row.integer(QStringLiteral("LocationY")))});
    }
    const int top = levels.isEmpty() ? 1 : levels.lastKey();
    // A folder of the site, as the pictures in it: every kiosk of the site reads them.
    if (const Outcome made = SiteFile::makeFolder(args.at(2)); !made) {
        err << "cannot make " << args.at(2) << ": " << made.reason() << "\n";
        return 1;
    }
    const Result<DataFolder> pictures =
        DataFolder::judge(args.at(2), SiteFolder::OnRefusal::Ends, DataFolder::Settings::NotRead,
                          QStringLiteral("pictures folder"));
    if (!pictures) {
        err << pictures.reason() << "\n";
        return 1;
    }
    for (int level = 0; level <= top; ++level) {
        const QString title = level == 0 ? QStringLiteral("Building overview: %1 floors").arg(top)
                                         : QStringLiteral("Floor %1").arg(level);
        const QImage image = FloorPlanDrawing::draw(title, level == 0 ? QList<FloorPlanDrawing::Room>() : levels.value(level));
        // Written whole, and as a file of the site: every kiosk shows it, whoever drew it.
        QByteArray png;
        QBuffer buffer(&png);
        const QString path = pictures->path(QStringLiteral("Level%1.png").arg(level));
        const Outcome written = buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG")
                                    ? AtomicFile::write(path, png)
                                    : Outcome::failed(QStringLiteral("the picture cannot be drawn"));
        if (!written) {
            err << "cannot write the picture of level " << level << ": " << pictures->shown(written.reason()) << "\n";
            return 1;
        }
    }
    QTextStream(stdout) << top << "\n";
    return 0;
}
