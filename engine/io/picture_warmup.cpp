/*
 * Decodes the listed pictures on a worker and keeps those that load.
 */
#include "engine/io/picture_warmup.hpp"

namespace vw::io {

// held_ is declared before worker_, so it exists before the worker pushes into it.
PictureWarmup::PictureWarmup(std::vector<std::string> paths)
    : worker_([this, paths = std::move(paths)] {
          for (const std::string& p : paths)
              if (Texture t = load_texture_file(p)) {
                  visible_box(*t);
                  held_.push_back(std::move(t));
              }
      }) {}

void PictureWarmup::wait() {
    worker_.wait();
}

} // namespace vw::io
