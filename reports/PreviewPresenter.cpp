#include "PreviewPresenter.h"

namespace {
class DroppingPresenter : public PreviewPresenter
{
public:
    void show(PreviewDocument) override {}
};

DroppingPresenter dropping;
PreviewPresenter *installed = nullptr;
} // namespace

PreviewPresenter::~PreviewPresenter() = default;

PreviewPresenter &PreviewPresenter::instance()
{
    return installed ? *installed : dropping;
}

void PreviewPresenter::setInstance(PreviewPresenter *presenter)
{
    installed = presenter;
}
