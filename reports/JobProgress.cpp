/*
 * Keeps one pointer to the progress display for the whole program; while it is null, callers get a
 * fallback that passes text and percentage to ShowProgress.
 */
#include "JobProgress.h"

namespace {
class ProgressMessage : public Progress
{
public:
    void showProgress(const QString &text, int done, int total) override { ShowProgress(text, percentOf(done, total)); }
    void finish() override { ShowProgress(QString()); }
};

ProgressMessage message;
Progress *installedProgress = nullptr;
} // namespace

Progress &JobProgress::instance()
{
    return installedProgress ? *installedProgress : message;
}

void JobProgress::setInstance(Progress *progress)
{
    installedProgress = progress;
}
