#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_tree.hpp"
#include "engine/draw/render_tree.hpp"
#include "engine/platform/backend.hpp"

namespace vw::test {
// A window that draws every frame as fast as asked, for tests that write a picture.
inline std::unique_ptr<Backend> picture_window(std::string& error) {
    WindowOptions w;
    w.vsync = false;
    return make_sdl_backend(w, error);
}

// Draws `frames` frames of `tree`, each after a call of `step`, and writes the last to `path`;
// false with `error` set when no picture was written.
inline bool save_frame(Backend& backend, const SceneTree& tree, int frames,
                       const std::function<void()>& step, const std::string& path,
                       std::string& error) {
    RenderQueue queue;
    std::vector<InputEvent> events;
    for (int i = 0; i < frames; ++i) {
        step();
        render_tree(tree, queue);
        if (i == frames - 1 && !backend.save_screenshot(path, error)) return false;
        backend.poll(events);
        backend.present(queue);
    }
    return backend.screenshot_result(error);
}
} // namespace vw::test
