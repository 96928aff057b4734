/*
 * Runs a print job from the choice of destination to delivery. BeginPrintJob turns the chosen mode
 * and the preview flag into one fixed kind, which decides whether content gathers as recorded
 * pages or as text. EndPrintJob completes HTML and hands the result to the printer, preview, mail
 * or a file, asking after a failure whether to try again. The destination outlasts the job, while
 * recorder, text and columns are renewed by BeginPrintJob.
 */
#include "ReportJob.h"

#include "AtomicFile.h"
#include "ErrorBox.h"
#include "ExInits.h"
#include "FileChooser.h"
#include "GuiMisc.h"
#include "MailText.h"
#include "PreviewPresenter.h"
#include "Prompt.h"
#include "ReportPrinter.h"
#include "Settings.h"

#include <cmath>

namespace {
// A preview page's line width is counted in screen pixels.
constexpr double ScreenPixelTwips = 15.0;

QString htmlWrapper(const char *name)
{
    return ReadTextFile(JoinPath(DataDirectory(), QString::fromLatin1(name)));
}
} // namespace

QString ReportJob::ReadHtmlPrefix()
{
    return htmlWrapper("htmlpre.txt");
}

QString ReportJob::ReadHtmlSuffix()
{
    return htmlWrapper("htmlpost.txt");
}

// Null arguments select the shared printer and mail objects. The job keeps plain pointers and
// deletes neither, so objects passed in must outlive it.
ReportJob::ReportJob(ReportPrinter *printer, MailText *mail)
    : m_printer(printer ? printer : &ReportPrinter::current()), m_mail(mail ? mail : &MailText::instance())
{
}

ReportJob::~ReportJob() = default;

ReportJob &ReportJob::defaultJob()
{
    static ReportJob job;
    return job;
}

void ReportJob::SetOutputMode(int mode)
{
    switch (mode) {
    case Preview:
        m_outputMode = Preview;
        m_previewFlag = true;
        break;
    case MailTextMode:
    case TextFile:
    case HtmlFile:
        m_outputMode = mode;
        m_previewFlag = false;
        break;
    default:
        m_outputMode = Printer;
        m_previewFlag = false;
        break;
    }
}

// The flag matters only while the mode is Printer: the text and HTML modes are tested before it in
// BeginPrintJob, and Preview mode draws to a preview anyway.
void ReportJob::SetPreview(bool preview)
{
    m_previewFlag = preview;
}

void ReportJob::BeginPrintJob(std::optional<bool> noPageCheck)
{
    // The destination is fixed for the job here: a preview destination always draws to a
    // preview, drawing sent to a preview ends as a preview, and a report choosing another
    // destination meanwhile does not change where this job goes.
    m_jobMode = m_outputMode;
    if (m_outputMode == MailTextMode || m_outputMode == TextFile)
        m_kind = Kind::Text;
    else if (m_outputMode == HtmlFile)
        m_kind = Kind::Html;
    else if (m_outputMode == Preview || m_previewFlag)
        m_kind = Kind::Preview;
    else
        m_kind = Kind::Printer;

    m_geometry = m_printer->geometry();
    if (drawing()) {
        PageGeometry geometry = m_geometry;
        if (m_kind == Kind::Preview)
            geometry.penPixelTwips = ScreenPixelTwips;
        // The recorder must exist before SetDefaultColumns runs below, since the columns are taken
        // from its page width.
        m_recorder = std::make_unique<PageRecorder>(geometry, m_printer->font());
    } else {
        m_recorder.reset();
    }
    m_styles.load(m_database ? m_database : dbMain());
    SetDefaultColumns();
    m_text = html() ? ReadHtmlPrefix() : QString();
    // Tests the mode, not the kind: Printer mode with the preview flag set gives a preview that
    // still checks for page breaks.
    m_noPageCheck = noPageCheck.value_or(m_outputMode == Preview);
    m_leaderStyle = PrintStyles::readLeaderStyle();
    m_secondPair = false;
    m_open = true;
}

Outcome ReportJob::EndPrintJob()
{
    if (!m_open)
        return Outcome::done();
    // Cleared before delivery, so a second EndPrintJob, even one made while a dialog is up,
    // returns at once and delivers nothing twice.
    m_open = false;
    if (html()) {
        // Done once, ahead of the retry loop; inside it, each retry would add another suffix.
        closeTable();
        m_text += ReadHtmlSuffix();
    }
    Outcome outcome;
    for (;;) {
        outcome = deliver();
        if (!outcome.isFailed())
            break;
        if (HandleError(FromOutcome(outcome), QStringLiteral("Printing"), QStringLiteral("End Job"),
                        QStringLiteral("Undefined"))
            != Prompt::AnswerRetry)
            break;
    }
    // The pages are delivered (or given up): a job of hundreds of pages keeps none of them.
    m_recorder.reset();
    return outcome;
}

Outcome ReportJob::deliver()
{
    switch (m_kind) {
    case Kind::Printer: {
        // Uses pages() rather than takePages(), so the recording is still there when a failed
        // print is retried. The preview below reports no failure and can take the pages away.
        const QList<RecordedPage> pages = m_recorder ? m_recorder->pages() : QList<RecordedPage>();
        return m_printer->print(pages, QStringLiteral("Deskora report"));
    }
    case Kind::Preview:
        if (m_recorder)
            PreviewPresenter::instance().show(
                PreviewDocument{m_recorder->geometry(), m_recorder->takePages(), m_previewTitle});
        m_recorder.reset();
        return Outcome::done();
    case Kind::Text:
        if (m_jobMode == MailTextMode) {
            m_mail->MessageText = m_text;
            return m_mail->Show();
        }
        return saveFileAs(QStringLiteral("Text file (*.txt)|*.txt"));
    case Kind::Html:
        return saveFileAs(QStringLiteral("HTML File (*.htm)|*.htm"));
    case Kind::None:
        break;
    }
    return Outcome::done();
}

Outcome ReportJob::saveFileAs(const QString &filter)
{
    Prompt::instance().setBusy(false);
    const std::optional<QString> chosen =
        FileChooser::instance().saveFileName(QStringLiteral("Save File As"), DataDirectory(), filter);
    if (!chosen)
        return Outcome::refused(QStringLiteral("Cancelled by the user"));
    const QString path = FileChooser::withFilterExtension(*chosen, filter);
    QByteArray bytes;
    // An empty job writes an empty file; any other text gets one closing CR LF.
    if (!m_text.isEmpty())
        bytes = m_text.toUtf8() + "\r\n";
    Prompt::instance().setBusy(true);
    const Outcome written = AtomicFile::write(path, bytes);
    Prompt::instance().setBusy(false);
    // A write that did not succeed becomes a failure, so EndPrintJob offers Retry, which asks for
    // the file name again.
    if (!written)
        return Outcome::failed(written.reason());
    return Outcome::done();
}

void ReportJob::NewPrintPage()
{
    if (!drawing() || !m_recorder)
        return;
    PageRecorder &target = *m_recorder;
    if (m_kind == Kind::Preview && target.pageCount() >= MaxPreviewPages) {
        Prompt::instance().message(QStringLiteral("Print Preview Not supported for Reports longer than 256 Pages"),
                                   Prompt::Ok, Prompt::Exclamation);
        return;
    }
    const PageGeometry &g = target.geometry();
    // The page number goes just above the foot: with a text height of 200 on a 15120 high area, at
    // 15120 - 220 = 14900.
    target.setCurrentY(g.scaleHeight - (target.textHeight(QStringLiteral("XX")) + 20));
    target.setCurrentX(double(qint64(g.scaleWidth) / 2));
    // Read before newPage, so this is the number of the page being finished. A job's last page
    // gets none here, as EndPrintJob does not call this method.
    target.print(QString::number(target.pageCount()));
    target.newPage();
}
