#include "JobProgress.h"

namespace {
class ProgressMessage : public Progress
{
public:
    void showProgress(const QString &text, int done, int total) override { ShowProgress(text, percentOf(done, total)); }
    void finish() override { ShowProgress(QString()); }
};

ProgressMessage message;
Progress *installed = nullptr;
} // namespace

Progress &JobProgress::instance()
{
    return installed ? *installed : message;
}

void JobProgress::setInstance(Progress *progress)
{
    installed = progress;
}
