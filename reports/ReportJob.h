#pragma once

#include "Outcome.h"
#include "PageRecorder.h"
#include "PrintStyles.h"

#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>

class Database;
class MailText;
class ReportPrinter;

// One print job of the report output: its destination, the drawing surface or the text
// being built, the columns and the styles. A report opens the job, calls the layout
// primitives in reading order and ends it; the same calls reach one of five destinations.
//
// The program's reports share one job, defaultJob(); a component that runs reports of its
// own (the report-file runner) makes its own ReportJob, so it cannot disturb a job that is open. State stays from one job to the
// next unless a step changes it (destination, preview flag, columns, styles).
//
// Drawing (printer and preview) is measured in twips with the printer's font metrics and
// recorded page by page; the printer output and the preview replay the recording. The text
// destinations (mail text, text file) build lines of tab-separated cells ending in CR LF;
// the HTML file builds fragments, its texts escaped, between the site's wrapper files.
class ReportJob
{
public:
    enum OutputMode {
        Printer = 0,
        Preview = 1,
        MailTextMode = 2,
        TextFile = 3,
        HtmlFile = 4
    };

    // The preview keeps at most this many pages.
    static constexpr int MaxPreviewPages = 255;

    explicit ReportJob(ReportPrinter *printer = nullptr, MailText *mail = nullptr);
    ~ReportJob();
    ReportJob(const ReportJob &) = delete;
    ReportJob &operator=(const ReportJob &) = delete;

    static ReportJob &defaultJob();

    // The database whose PrintAttributes styles the rows; dbMain() when none is set.
    void setDatabase(Database *db) { m_database = db; }

    // 1 preview; 2, 3, 4 the text destinations; any other value the printer.
    void SetOutputMode(int mode);
    // Sends drawing to a preview (true) or not; the destination stays.
    void SetPreview(bool preview);
    int outputMode() const { return m_outputMode; }
    // The title of the preview window this job's preview opens; empty for the usual one.
    void setPreviewTitle(const QString &title) { m_previewTitle = title; }
    bool previewFlag() const { return m_previewFlag; }

    // Opens a job. Without an argument page checks are off exactly for a preview
    // destination. A job begun while one is open starts over.
    void BeginPrintJob(std::optional<bool> noPageCheck = std::nullopt);
    // Closes the job and delivers it. A failure is shown in the error box (Retry tries the
    // step again) and handed back; a cancelled save dialog or progress is Refused, silently.
    Outcome EndPrintJob();
    bool isOpen() const { return m_open; }

    // The texts of htmlpre.txt and htmlpost.txt in the data directory (found without regard
    // to case), empty when missing: the start and the end of every HTML file.
    static QString ReadHtmlPrefix();
    static QString ReadHtmlSuffix();

    // Layout primitives, in twips of the page; spacing in printer pixels.
    void PrintHeading(const QString &title, const QString &subtitle, const QString &dateLine);
    void PrintSubHeading(const QString &text, double x = 0);
    void PrintParagraph(const QString &text);
    void PrintRule(int width, int before, int after);
    void AddVerticalSpace(int pixels);
    // An empty value becomes " ", also in the caller's variable.
    void PrintTableRow(const QString &label, QString &value, std::optional<int> style = std::nullopt);
    void PrintTableRow(const QString &label, const QString &value, std::optional<int> style = std::nullopt);
    void PrintWideTableRow(const QString &label, QString &value, std::optional<int> style = std::nullopt);
    void PrintWideTableRow(const QString &label, const QString &value, std::optional<int> style = std::nullopt);
    void PrintTableRowPair(const QString &label1, const QString &value1, const QString &label2,
                           const QString &value2, std::optional<int> style = std::nullopt);
    void PrintColumnRow(const QString &a, const QString &b = QString(), const QString &c = QString(),
                        const QString &d = QString());
    void PrintListRow(const QString &a, const QString &b = QString(), const QString &c = QString(),
                      const QString &d = QString(), const QString &e = QString());
    void SetDefaultColumns();
    void SetColumns(double f1, double f2, double f3, double f4);
    void CheckPageBreak(int lines);
    void DrawBox(double dx, double dy, double width, double height);
    void DrawLeaderLine(double x);
    void NewPrintPage();

    // What the job has built so far, for the text destinations.
    const QString &textBuffer() const { return m_text; }
    double columnX(int k) const { return m_columns.at(k - 1); }
    int leaderStyle() const { return m_leaderStyle; }
    bool noPageCheck() const { return m_noPageCheck; }
    // The drawing surface of an open printer or preview job; nullptr otherwise.
    PageRecorder *target() { return m_recorder.get(); }
    ReportPrinter &printer() { return *m_printer; }

private:
    enum class Kind {
        None,
        Printer,
        Preview,
        Text,
        Html
    };

    bool drawing() const { return m_kind == Kind::Printer || m_kind == Kind::Preview; }
    bool textual() const { return m_kind == Kind::Text; }
    bool html() const { return m_kind == Kind::Html; }
    void append(const QString &text) { m_text += text; }
    void appendHtml(const QString &text) { m_text += text.toHtmlEscaped(); }
    void openTable();
    void closeTable();
    // Text outside the table, escaped, between its opening and closing tags.
    void appendHtmlBlock(const QString &open, const QString &text, const QString &close);
    // A row of cells, each after a tab, ending in CR LF.
    void appendTextRow(const QStringList &cells);
    // A row of the HTML table, the texts escaped: labelled rows alternate a label (th) and
    // its value (td); each cell spans `span` columns.
    void appendHtmlRow(const QStringList &cells, bool labelled, int span = 1);
    // PrintTableRow and PrintWideTableRow.
    void printLabelledRow(const QString &label, QString &value, std::optional<int> style, bool wide);
    double pixel() const;
    double lineHeight(); // TextHeight("XX")
    void drawTableRow(const QString &label, const QString &value, std::optional<int> style, bool wide);
    void printParagraphLine(const QString &line);
    Outcome deliver();
    Outcome saveFileAs(const QString &filter);

    ReportPrinter *m_printer;
    MailText *m_mail;
    Database *m_database = nullptr;
    int m_outputMode = Printer;
    int m_jobMode = Printer; // the destination of the open job
    PageGeometry m_geometry; // the printer's page when the job began
    bool m_previewFlag = false;
    QString m_previewTitle;
    bool m_noPageCheck = false;
    int m_leaderStyle = 0;
    QString m_text;
    std::array<double, 4> m_columns{};
    bool m_secondPair = false;
    PrintStyles m_styles;
    Kind m_kind = Kind::None;
    bool m_open = false;
    std::unique_ptr<PageRecorder> m_recorder;
};
