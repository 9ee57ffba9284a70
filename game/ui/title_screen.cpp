#include "game/ui/title_screen.hpp"

#include "engine/draw/parallax.hpp"
#include "engine/ui/label.hpp"
#include "game/env/env_art.hpp"

namespace vw::game {

namespace {
TextureButton* play_button(Node& parent, const char* name, const char* picture, const char* text,
                           double y) {
    auto* btn = parent.make_child<TextureButton>(name);
    btn->set_texture_normal(env_art::texture(std::string("Art/UI/") + picture + ".png"));
    btn->set_position({120, y});
    auto* caption = btn->make_child<Label>("caption", text, FONT_BUTTON);
    caption->set_align(Align::Center);
    caption->set_position({110, 0});
    caption->set_size({300, btn->size().y});
    return btn;
}
} // namespace

TitleScreen::TitleScreen(std::string version_url)
    : CanvasLayer("canvas_title_screen", 5), version_url_(std::move(version_url)) {
    make_child<ParallaxLayer>("sky", env_art::texture("Art/Bg/sky_color.png"));
    play_easy_btn = play_button(*this, "play_easy_btn", "btn_play_easier", "Easier", 220);
    play_med_btn = play_button(*this, "play_med_btn", "btn_play_normal", "Normal", 340);
    play_hard_btn =
        play_button(*this, "play_hard_btn", "btn_play_harder", "Harder - COMING SOON", 460);
    play_hard_btn->set_disabled(true);
    play_hard_btn->set_modulate({0.3f, 0.3f, 0.3f, 0.3f});
}

void TitleScreen::disable_play_btns() {
    for (TextureButton* b : {play_easy_btn, play_med_btn, play_hard_btn})
        b->set_disabled(true);
}

} // namespace vw::game
