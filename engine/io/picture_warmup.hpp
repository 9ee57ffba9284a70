#pragma once
#include <string>
#include <thread>
#include <vector>

#include "engine/draw/texture.hpp"

namespace vw::io {

// Decodes pictures on a worker while the main thread gets on with its start-up (opening the
// window), so that the first scene finds them decoded and their visible boxes worked out. It holds
// them until it goes. In a browser, which gives the page no worker for this, it decodes them at
// once.
class PictureWarmup {
  public:
    explicit PictureWarmup(std::vector<std::string> paths);
    // Joins the worker.
    ~PictureWarmup();
    PictureWarmup(const PictureWarmup&) = delete;
    PictureWarmup& operator=(const PictureWarmup&) = delete;

    // Waits until every picture is decoded (or found missing).
    void wait();

  private:
    std::vector<Texture> held_;
    std::thread worker_;
};

} // namespace vw::io
