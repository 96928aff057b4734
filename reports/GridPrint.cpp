/*
 * Checks the selection and the user's answer first, so a refusal leaves the printer untouched. It
 * then sets the printer's font and orientation, works out one scale for all columns and prints
 * through the job. PrintClippedCell only moves right; the step down after each line of cells is
 * made by PrintGridRows.
 */
#include "GridPrint.h"

#include "Prompt.h"
#include "ReportJob.h"
#include "ReportPrinter.h"

#include <cmath>

bool GridPrint::PrintGridRows(const GridPrintSource &grid, ReportJob &job)
{
    Prompt &prompt = Prompt::instance();
    if (grid.selectedRows.isEmpty()) {
        prompt.message(QStringLiteral("No rows selected for Printing.\r\n"
                                      "Select rows by clicking on the row selectors at the left of each row.\r\n"
                                      "Select multiple rows by holding the Ctrl key.\r\n"
                                      "Select all rows by clicking on the grid caption."),
                       Prompt::Ok);
        return false;
    }
    if (prompt.message(QStringLiteral("Print %1 Rows?").arg(grid.selectedRows.size()), Prompt::YesNo)
        != Prompt::AnswerYes)
        return false;

    double total = 0;
    // Rounded after each addition, halves to even by default: two columns of 100.5 give 100, then
    // 200.5, hence 200.
    for (const GridPrintSource::Column &column : grid.columns)
        total = std::nearbyint(total + column.width);

    ReportPrinter &printer = job.printer();
    QFont font = printer.font();
    font.setFamily(grid.font.family());
    font.setBold(grid.font.bold());
    // A font sized in pixels reports -1 here, and the printer then keeps its own point size.
    if (grid.font.pointSizeF() > 0)
        font.setPointSizeF(grid.font.pointSizeF());
    font.setItalic(grid.font.italic());
    font.setUnderline(false);
    printer.setFont(font);
    if (printer.geometry().width < total)
        printer.setOrientation(QPageLayout::Landscape);
    // Read after the orientation is settled, since turning the page changes the width. With 12000
    // to print on 10000 the scale is 0.833, and a column of 3000 gets 2500.
    const double printable = printer.geometry().scaleWidth;
    const double scale = total > printable ? printable / total : 1.0;

    prompt.setBusy(true);
    job.SetOutputMode(ReportJob::Printer);
    job.BeginPrintJob();
    job.PrintHeading(grid.caption, QString(), QString());
    PageRecorder *target = job.target();
    target->setCurrentX(0);
    job.PrintRule(5, 20, 20);
    target->setBold(true);
    for (const GridPrintSource::Column &column : grid.columns)
        PrintClippedCell(job, column.caption, std::nearbyint(column.width * scale));
    target->setCurrentY(target->currentY() + target->textHeight(QStringLiteral("XX")));
    job.AddVerticalSpace(20);
    target->setBold(false);
    for (const QStringList &row : grid.selectedRows) {
        target = job.target();
        target->setCurrentX(0);
        job.CheckPageBreak(5);
        for (int c = 0; c < grid.columns.size(); ++c)
            PrintClippedCell(job, c < row.size() ? row.at(c) : QString(), std::nearbyint(grid.columns.at(c).width * scale));
        target->setCurrentY(target->currentY() + target->textHeight(QStringLiteral("XX")));
        job.AddVerticalSpace(20);
    }
    prompt.setBusy(false);
    job.EndPrintJob();
    return true;
}

void GridPrint::PrintClippedCell(ReportJob &job, const QString &text, double width)
{
    PageRecorder *target = job.target();
    if (!target)
        return;
    const double x = target->currentX();
    const double y = target->currentY();
    const double oneLine = target->textHeight(QStringLiteral("XX"));
    QString cell = text;
    // A text with a line break is taller than one line, so it loses characters from its end until
    // the break is gone too; an empty text ends the loop whatever the width.
    while (!cell.isEmpty() && (target->textWidth(cell) > width || target->textHeight(cell) > oneLine))
        cell.chop(1);
    target->printStay(cell);
    // Counted from the starting x, not from where the text ended, so the columns line up.
    target->setCurrentX(x + width);
    target->setCurrentY(y);
}
