#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/input_event.hpp"
#include "engine/draw/render_queue.hpp"

namespace vw {

struct WindowOptions {
    std::string title = "Vortel Wizard";
    std::string icon_path;
    bool fullscreen = false;
    bool vsync = true;
};

// What the frame loop needs from the machine: input, a clock, and somewhere to draw.
class Backend {
  public:
    virtual ~Backend() = default;
    virtual bool headless() const = 0;
    // Appends canvas-space input; returns false once the user has asked to quit.
    virtual bool poll(std::vector<InputEvent>& out) = 0;
    virtual void present(const RenderQueue& queue) = 0;
    // Sleeps off what is left of the frame when vsync did not (capped windowed runs only).
    virtual void pace(double frame_start) { (void)frame_start; }
    // Seconds since an arbitrary start: real time, or the virtual clock.
    virtual double now() = 0;
    // Asks for a PNG of the next presented frame; false when this backend cannot take one.
    virtual bool save_screenshot(const std::string& path, std::string& error) = 0;
    // Result of the last screenshot taken.
    virtual bool screenshot_result(std::string& error) const = 0;
};

std::unique_ptr<Backend> make_headless_backend();
// Null with `error` set when no window can be opened.
std::unique_ptr<Backend> make_sdl_backend(const WindowOptions& opts, std::string& error);

} // namespace vw
