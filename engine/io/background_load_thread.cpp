#include "engine/io/background_load.hpp"

#include <SDL.h>

#include <optional>

#include "engine/core/runtime.hpp"
#include "engine/platform/worker.hpp"

// The desktop's loads: each on a worker thread of its own.
namespace vw::io {

namespace {
// A second worker for an unpaced load: it decodes the load's files from the last one back while
// the load's own worker takes them from the first on, until the two meet, so that on two cores a
// load takes about half as long. The texture cache hands each picture over, as it keeps a
// picture while anything holds it.
class DecodeFromTheEnd {
  public:
    explicit DecodeFromTheEnd(const std::vector<std::string>& files)
        : files_(files), claimed_from_(files.size()), done_from_(files.size()),
          worker_([this] { run(); }) {}

    ~DecodeFromTheEnd() {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }

    // The load's own worker, before it decodes file `i`: takes it, or waits until this worker
    // has decoded it.
    void claim(size_t i) {
        std::unique_lock lock(mutex_);
        if (i < claimed_from_) {
            front_ = i + 1;
            return;
        }
        done_.wait(lock, [this, i] { return done_from_ <= i; });
    }

  private:
    void run() {
        for (;;) {
            size_t i;
            {
                std::lock_guard lock(mutex_);
                if (stop_ || claimed_from_ <= front_) break;
                i = --claimed_from_;
            }
            Texture t = load_texture_file(files_[i]);
            {
                std::lock_guard lock(mutex_);
                if (t) held_.push_back(std::move(t));
                done_from_ = i;
            }
            done_.notify_all();
        }
    }

    const std::vector<std::string>& files_;
    std::mutex mutex_;
    std::condition_variable done_;
    size_t front_ = 0;    // files before this are the load's own worker's
    size_t claimed_from_; // files from this on are this worker's
    size_t done_from_;    // and decoded from this on
    bool stop_ = false;
    std::vector<Texture> held_;
    Worker worker_; // last: it goes first, once the destructor has told it to stop
};
} // namespace

BackgroundLoad::BackgroundLoad(StagedLoader loader)
    : loads_(runtime().background_loads()), loader_(std::move(loader)) {
    loads_.live.push_back(this);
    worker_ = std::thread([this] { run(); });
}

BackgroundLoad::~BackgroundLoad() {
    {
        std::lock_guard lock(mutex_);
        cancel_ = true;
    }
    cv_.notify_all();
    join();
    std::erase(loads_.live, this);
}

void BackgroundLoad::run() {
    post(Report::Kind::StageCount, loader_.stage_count());
    // Paced (headless), a stage a frame is the whole point; unpaced, two workers decode.
    std::optional<DecodeFromTheEnd> helper;
    if (!paced() && loader_.stage_count() > 1) helper.emplace(loader_.files());
    StagedLoader::Status status = StagedLoader::Status::Failed;
    for (;;) {
        post(Report::Kind::Stage, loader_.stage());
        if (!wait_turn()) break;
        if (helper) helper->claim(static_cast<size_t>(loader_.stage()));
        status = loader_.poll();
        if (status != StagedLoader::Status::Continue) break;
    }
    post(Report::Kind::Done, status == StagedLoader::Status::Finished ? 1 : 0);
    SDL_TLSCleanup(); // a failed decode leaves SDL's error text in this thread's storage
    {
        std::lock_guard lock(mutex_);
        ended_ = true;
    }
    cv_.notify_all();
}

bool BackgroundLoad::wait_turn() {
    std::unique_lock lock(mutex_);
    if (!paced()) return !cancel_;
    idle_ = true;
    cv_.notify_all();
    cv_.wait(lock, [this] { return go_ || cancel_; });
    go_ = false;
    return !cancel_;
}

void BackgroundLoad::allow_stage() {
    {
        std::lock_guard lock(mutex_);
        if (ended_ || !idle_) return; // a stage is under way: one a frame at most
        idle_ = false;
        go_ = true;
    }
    cv_.notify_all();
}

void BackgroundLoad::wait_stage() {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return idle_ || ended_; });
}

} // namespace vw::io
