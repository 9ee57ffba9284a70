#pragma once
#include <string>

#include "engine/ui/label.hpp"
#include "game/ui/panel.hpp"

namespace vw::game {

// UI/ui_info_panel: a help page (the rules in brief and the lifetime count of hats) and a
// credits page, switched by two tabs.
class InfoPanel : public Panel {
  public:
    InfoPanel();

    Button* help_btn = nullptr;
    Button* credits_btn = nullptr;
    RichText* info_help = nullptr;
    RichText* info_contact = nullptr;

    void help_btn_pressed(bool w_audio);
    void credits_btn_pressed();

  protected:
    void open() override;

  private:
    std::string help_; // kept, so that opening again rebuilds the page in place
};

} // namespace vw::game
