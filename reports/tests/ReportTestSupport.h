#pragma once

#include "FileChooser.h"
#include "JobProgress.h"
#include "PreviewPresenter.h"

#include <QList>
#include <QString>

#include <optional>

// Test stand-ins for the report output's windows: a save dialog that answers from a queue,
// a preview that keeps what it was shown, a progress that cancels at a chosen step.
class ScriptedChooser : public FileChooser
{
public:
    ScriptedChooser() { FileChooser::setInstance(this); }
    ~ScriptedChooser() override { FileChooser::setInstance(nullptr); }
    std::optional<QString> saveFileName(const QString &caption, const QString &folder, const QString &filter) override
    {
        captions << caption;
        folders << folder;
        filters << filter;
        if (answers.isEmpty())
            return std::nullopt;
        return answers.takeFirst();
    }
    QList<std::optional<QString>> answers;
    QStringList captions, folders, filters;
};

class KeptPreview : public PreviewPresenter
{
public:
    KeptPreview() { PreviewPresenter::setInstance(this); }
    ~KeptPreview() override { PreviewPresenter::setInstance(nullptr); }
    void show(PreviewDocument document) override { documents << document; }
    QList<PreviewDocument> documents;
};

class CancellingProgress : public Progress
{
public:
    explicit CancellingProgress(int cancelAt) : m_cancelAt(cancelAt) { JobProgress::setInstance(this); }
    ~CancellingProgress() override { JobProgress::setInstance(nullptr); }
    void showProgress(const QString &, int done, int) override { steps = done + 1; }
    bool stopRequested() override { return steps > m_cancelAt; }
    void finish() override { finished = true; }
    int steps = 0;
    bool finished = false;

private:
    int m_cancelAt;
};
