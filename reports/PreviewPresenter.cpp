/*
 * Keeps one program-wide pointer to the installed presenter and falls back to one that discards
 * documents, so callers of instance need no null check.
 */
#include "PreviewPresenter.h"

namespace {
class DroppingPresenter : public PreviewPresenter
{
public:
    void show(PreviewDocument) override {}
};

DroppingPresenter dropping;
PreviewPresenter *installedPresenter = nullptr;
} // namespace

PreviewPresenter::~PreviewPresenter() = default;

PreviewPresenter &PreviewPresenter::instance()
{
    return installedPresenter ? *installedPresenter : dropping;
}

void PreviewPresenter::setInstance(PreviewPresenter *presenter)
{
    installedPresenter = presenter;
}
