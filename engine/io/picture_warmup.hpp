#pragma once
#include <string>
#include <vector>

#include "engine/draw/texture.hpp"
#include "engine/platform/worker.hpp"

namespace vw::io {

// Decodes pictures on a worker while the main thread gets on with its start-up (opening the
// window), so that the first scene finds them decoded and their visible boxes worked out. It holds
// them until it goes, and waits for its worker as it goes. In a browser, which gives the page no
// worker for this, it decodes them at once.
class PictureWarmup {
  public:
    explicit PictureWarmup(std::vector<std::string> paths);

    // Waits until every picture is decoded (or found missing).
    void wait();

  private:
    std::vector<Texture> held_;
    Worker worker_;
};

} // namespace vw::io
