#include "engine/draw/texture.hpp"
#include "engine/platform/backend.hpp"

namespace vw {

namespace {
// No window and no device: the clock is the frame count, so runs are as fast as the CPU and
// the same on every machine.
class HeadlessBackend final : public Backend {
  public:
    HeadlessBackend() { set_decode_pixels(false); }
    ~HeadlessBackend() override { set_decode_pixels(true); }
    bool headless() const override { return true; }
    bool poll(std::vector<InputEvent>&) override { return true; }
    void present(const RenderQueue&) override { time_ += 1.0 / 60.0; }
    double now() override { return time_; }
    bool save_screenshot(const std::string&, std::string& error) override {
        error = "screenshots need a renderer: run without --headless (under Xvfb if need be)";
        return false;
    }
    bool screenshot_result(std::string&) const override { return false; }

  private:
    double time_ = 0.0;
};
} // namespace

std::unique_ptr<Backend> make_headless_backend() {
    return std::make_unique<HeadlessBackend>();
}

} // namespace vw
