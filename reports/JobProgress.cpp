#include "JobProgress.h"

#include "Progress.h"

namespace {
class ProgressMessage : public JobProgress
{
public:
    bool step(const QString &text, int done, int total) override
    {
        ShowProgress(text, total > 0 ? done * 100 / total : -1);
        return true;
    }
    void finish() override { ShowProgress(QString()); }
};

ProgressMessage message;
JobProgress *installed = nullptr;
} // namespace

JobProgress::~JobProgress() = default;

JobProgress &JobProgress::instance()
{
    return installed ? *installed : message;
}

void JobProgress::setInstance(JobProgress *progress)
{
    installed = progress;
}
