#pragma once
// UI/canvas_title_screen: what the player sees between runs.
//
// For the main scene (a stable interface):
//   - TitleScreen(version_url): built with the address of the version-info page; when it enters
//     the tree it starts the drift, the hat frames and its one update check.
//   - play_easy_btn, play_med_btn, play_hard_btn: subscribe their `pressed` (difficulty 0, 1, 2).
//     The Harder button is disabled, so only the first two ever raise it.
//   - disable_play_btns(): when a run starts, before the title is freed.
//   - on_panel_closed(): a burst of fx_explosion; called once when the title is first shown and
//     by every panel the title hosts when it closes.
// The update check writes the trace line `update_notice` when it ends; freeing the title drops
// a check still under way without waiting for the network.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/tween.hpp"
#include "engine/draw/particles.hpp"
#include "engine/draw/sprite.hpp"
#include "engine/io/http_request.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "game/ui/info_panel.hpp"
#include "game/ui/settings_panel.hpp"
#include "game/ui/wardrobe_panel.hpp"

namespace vw::game {

class TitleScreen : public CanvasLayer {
  public:
    static constexpr const char* NAME = "canvas_title_screen";
    // The title while it is shown, for whoever asks whether a run is under way.
    static constexpr const char* GROUP = "TITLE_SCREEN";
    static constexpr const char* HARDER_CAPTION = "Harder - COMING SOON";
    static constexpr const char* NEW_VERSION_TEXT = "- NEW UPDATE AVAILABLE!";
    // Key into HAT_PALETTES of the promotional colours.
    static constexpr size_t promo_palette = 8;
    // Seconds of one drift cycle.
    static constexpr double t_len = 7.0;
    // Every picture the title shows, for decoding ahead of it.
    static std::vector<std::string> pictures();

    explicit TitleScreen(std::string version_url);

    void on_panel_closed();
    void disable_play_btns();

    TextureButton* play_easy_btn;
    TextureButton* play_med_btn;
    TextureButton* play_hard_btn;
    Sprite* play_hard_glow;
    Label* version_lbl;
    Label* new_ver_avail;
    io::HttpRequest* version_request;
    TextureButton* info_btn;
    TextureButton* settings_btn;
    TextureButton* wizard_real_ward_btn;
    Particles* fx_explosion;
    Node2D* promo_stuff;
    Sprite* title_label;
    Label* static_promo_text;
    Sprite* promo_hat_0;
    Tween* drift_tween;
    Tween* hat_frames_tween;
    // Index into the promotional palette of the current drift cycle's colour.
    uint32_t lbl_rng_palette = 0;

  protected:
    void ready() override;
    void process(double dt) override;
    void exit_tree() override;
    // Back (Escape, a controller's B) that no panel or popup took quits the game.
    bool gui_input(const InputEvent& ev) override;

  private:
    void build_play_buttons();
    void build_promo();
    void build_corner_labels();
    void build_panel_buttons();
    void request_latest_version_info();
    void on_version_request_completed(const io::HttpResponse& response);
    void on_tween_all_completed();
    void start_drift_cycle();
    void start_hat_frames();
    void do_fx_explosion();
    void on_info_btn_pressed() { open_panel(info_panel_, *info_btn); }
    void on_settings_btn_pressed() { open_panel(settings_panel_, *settings_btn); }
    void on_wizard_real_ward_btn_pressed() { open_panel(wardrobe_panel_, *wizard_real_ward_btn); }
    // The focus goes back to `opener` when the panel closes.
    template <class T> void open_panel(PanelScene<T>& scene, TextureButton& opener);
    bool wardrobe_items_pending() const;

    std::string version_url_;
    // The scenes UI/ui_info_panel, UI/ui_settings_panel and UI/ui_real_wardrobe_panel.
    PanelScene<InfoPanel> info_panel_;
    PanelScene<SettingsPanel> settings_panel_;
    PanelScene<WardrobePanel> wardrobe_panel_;
    // The folders of the wardrobe's items, which a page fetches after the title.
    std::array<std::string, 2> wardrobe_items_;
    bool wardrobe_waits_ = false;
};

} // namespace vw::game
