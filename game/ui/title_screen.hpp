#pragma once
#include <string>

#include "engine/ui/button.hpp"

namespace vw::game {

// The title between runs: for now its three play buttons over the sky, Harder shown as coming
// soon and switched off.
class TitleScreen : public CanvasLayer {
  public:
    explicit TitleScreen(std::string version_url);

    void on_panel_closed() {}
    void disable_play_btns();

    TextureButton* play_easy_btn;
    TextureButton* play_med_btn;
    TextureButton* play_hard_btn;

  private:
    std::string version_url_;
};

} // namespace vw::game
