#include "engine/core/runtime.hpp"
#include "engine/io/asset_path.hpp"
#include "engine/io/background_load.hpp"
#include "engine/io/late_files.hpp"

// The browser's loads: a page has no threads to spare, so each stage runs where it is allowed,
// once its file has arrived (the bar stays where it is meanwhile).
namespace vw::io {

namespace {
bool stage_file_pending(const StagedLoader& loader) {
    if (loader.stage() >= loader.stage_count()) return false;
    return late_file_pending(asset_path(loader.files()[static_cast<size_t>(loader.stage())]));
}
} // namespace

BackgroundLoad::BackgroundLoad(StagedLoader loader)
    : loads_(runtime().background_loads()), loader_(std::move(loader)) {
    loads_.live.push_back(this);
    post(Report::Kind::StageCount, loader_.stage_count());
    post(Report::Kind::Stage, loader_.stage());
}

BackgroundLoad::~BackgroundLoad() {
    std::erase(loads_.live, this);
}

void BackgroundLoad::allow_stage() {
    if (ended_ || stage_file_pending(loader_)) return;
    StagedLoader::Status status = loader_.poll();
    if (status == StagedLoader::Status::Continue) {
        post(Report::Kind::Stage, loader_.stage());
        return;
    }
    post(Report::Kind::Done, status == StagedLoader::Status::Finished ? 1 : 0);
    ended_ = true;
}

void BackgroundLoad::wait_stage() {}

} // namespace vw::io
