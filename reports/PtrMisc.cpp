/*
 * Forwards the reports' free procedure calls to the shared ReportJob, so one print job runs
 * through separate calls without being passed around. Destination, columns, preview flag and the
 * text or pages built so far live in that job, not here, and carry over from call to call. The
 * HTML wrapper and leader style functions go to static members instead and need no job.
 */
#include "PtrMisc.h"

#include "PrintStyles.h"
#include "ReportJob.h"

namespace {
ReportJob &job()
{
    return ReportJob::defaultJob();
}
} // namespace

void SetOutputMode(int mode) { job().SetOutputMode(mode); }
void SetPreview(bool preview) { job().SetPreview(preview); }
void BeginPrintJob(std::optional<bool> noPageCheck) { job().BeginPrintJob(noPageCheck); }
Outcome EndPrintJob() { return job().EndPrintJob(); }

void PrintHeading(const QString &title, const QString &subtitle, const QString &dateLine)
{
    job().PrintHeading(title, subtitle, dateLine);
}
void PrintSubHeading(const QString &text, double x) { job().PrintSubHeading(text, x); }
void PrintParagraph(const QString &text) { job().PrintParagraph(text); }
void PrintRule(int width, int before, int after) { job().PrintRule(width, before, after); }
void AddVerticalSpace(int pixels) { job().AddVerticalSpace(pixels); }
// Hands on the caller's own variable, so an empty value comes back as a single blank; the const
// overload below leaves its argument as it was.
void PrintTableRow(const QString &label, QString &value, std::optional<int> style)
{
    job().PrintTableRow(label, value, style);
}
void PrintTableRow(const QString &label, const QString &value, std::optional<int> style)
{
    job().PrintTableRow(label, value, style);
}
void PrintWideTableRow(const QString &label, QString &value, std::optional<int> style)
{
    job().PrintWideTableRow(label, value, style);
}
void PrintWideTableRow(const QString &label, const QString &value, std::optional<int> style)
{
    job().PrintWideTableRow(label, value, style);
}
void PrintTableRowPair(const QString &label1, const QString &value1, const QString &label2, const QString &value2,
                       std::optional<int> style)
{
    job().PrintTableRowPair(label1, value1, label2, value2, style);
}
void PrintColumnRow(const QString &a, const QString &b, const QString &c, const QString &d)
{
    job().PrintColumnRow(a, b, c, d);
}
void PrintListRow(const QString &a, const QString &b, const QString &c, const QString &d, const QString &e)
{
    job().PrintListRow(a, b, c, d, e);
}
void SetDefaultColumns() { job().SetDefaultColumns(); }
void SetColumns(double f1, double f2, double f3, double f4) { job().SetColumns(f1, f2, f3, f4); }
void CheckPageBreak(int lines) { job().CheckPageBreak(lines); }

QString ReadHtmlPrefix() { return ReportJob::ReadHtmlPrefix(); }
QString ReadHtmlSuffix() { return ReportJob::ReadHtmlSuffix(); }
int ReadLeaderStyle() { return PrintStyles::readLeaderStyle(); }
// Saving does not alter a job already open: a job reads the leader style in BeginPrintJob, so the
// new one shows from the next job on.
Outcome SaveLeaderStyle(int style) { return PrintStyles::saveLeaderStyle(style); }
