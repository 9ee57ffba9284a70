#include "engine/io/picture_warmup.hpp"

namespace vw::io {

PictureWarmup::PictureWarmup(std::vector<std::string> paths)
    : worker_([this, paths = std::move(paths)] {
          for (const std::string& p : paths)
              if (Texture t = load_texture_file(p)) {
                  visible_box(*t);
                  held_.push_back(std::move(t));
              }
      }) {}

PictureWarmup::~PictureWarmup() {
    wait();
}

void PictureWarmup::wait() {
    if (worker_.joinable()) worker_.join();
}

} // namespace vw::io
