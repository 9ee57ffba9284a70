#include "game/ui/title_screen.hpp"

#include <algorithm>
#include <optional>

#include "engine/core/rng.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/trace.hpp"
#include "engine/draw/parallax.hpp"
#include "engine/io/asset_path.hpp"
#include "engine/io/late_files.hpp"
#include "engine/platform/frame_loop.hpp"
#include "game/globals/art.hpp"
#include "game/globals/audio.hpp"
#include "game/globals/hats.hpp"
#include "game/globals/layers.hpp"
#include "game/globals/services.hpp"
#include "game/globals/settings.hpp"
#include "game/ui/ui_art.hpp"
#include "game/ui/version_page.hpp"

namespace vw::game {

namespace {
constexpr Vec2 CANVAS = Settings::MAIN_RES;
constexpr double MARGIN = 24.0;

// Play buttons stacked centre-left; their pictures carry a hat badge on the left, so the caption
// is centred on x 240 of the 420 px face, in the room right of the badge.
constexpr Vec2 PLAY_AT{96, 200};
constexpr double PLAY_STEP = 120.0;
constexpr double CAPTION_CENTRE_X = 240.0;
constexpr double CAPTION_ROOM = 280.0;
constexpr double PLAY_HEIGHT = 104.0;

constexpr Vec2 STATIC_PROMO_AT{96, 104};
constexpr const char* STATIC_PROMO = "One tap, endless hats!";

// Round panel buttons, bottom-right, left to right.
constexpr double ICON = 104.0;
constexpr double ICON_STEP = 120.0;

// The promotional group turns about the middle of the logo, the hat bobbing on top.
constexpr Vec2 PROMO_START{900, 300};
constexpr Vec2 LOGO_AT{0, 40};
constexpr double LOGO_SCALE = 0.6;
constexpr Vec2 HAT_AT{0, -72};
constexpr int HAT_FRAMES = 24;
constexpr double HAT_CYCLE = 1.2;

constexpr Color HARDER_DIMMED{0.3f, 0.3f, 0.3f, 0.3f};
const Color NOTICE_TINT = [] {
    Color c = Color::from_hex("2570cb");
    c.a = 0xa8 / 255.0f;
    return c;
}();

TextureButton* picture_button(Node& parent, const char* name, const char* picture,
                              const char* pressed_picture, Vec2 at) {
    auto* b = parent.make_child<TextureButton>(name);
    b->set_texture_normal(art::texture(picture));
    b->set_texture_pressed(art::texture(pressed_picture));
    b->set_position(at);
    return b;
}

void caption(TextureButton& button, const char* text, int font_size = FONT_BUTTON) {
    // Named after its button: a script reads each caption by a name of its own.
    auto* lbl = button.make_child<Label>(button.name() + "_lbl", text, font_size);
    lbl->set_align(Align::Center);
    ui_art::pill_caption(*lbl);
    lbl->set_position({CAPTION_CENTRE_X - CAPTION_ROOM / 2, 0});
    lbl->set_size({CAPTION_ROOM, PLAY_HEIGHT});
}

void burst_look(Particles& p) {
    p.set_texture(art::texture("Art/Fx/spark.png"));
    p.set_additive(true);
    p.set_amount(64);
    p.set_lifetime(1.0);
    p.set_one_shot(true);
    p.set_explosiveness(1.0);
    p.set_emission_sphere_radius(40);
    p.set_spread(180);
    p.set_initial_velocity(520, 0.6);
    p.set_gravity({0, 200});
    p.set_damping(260);
    p.set_scale_amount(0.9, 0.5);
    p.set_scale_curve(1.0, 0.0);
    const Palette& colours = Hats::HAT_PALETTES[TitleScreen::promo_palette];
    Color end = colours[1];
    end.a = 0;
    p.set_color_ramp(colours[0], end);
    p.set_emitting(false);
}
} // namespace

std::vector<std::string> TitleScreen::pictures() {
    std::vector<std::string> files{"Art/Bg/sky_color.png", "Art/UI/title_logo.png",
                                   "Art/UI/promo_hat.png", "Art/Fx/glow.png", "Art/Fx/spark.png"};
    for (const char* b : {"btn_play_easier", "btn_play_normal", "btn_play_harder", "btn_info",
                          "btn_settings", "btn_wardrobe"}) {
        files.push_back(std::string("Art/UI/") + b + ".png");
        files.push_back(std::string("Art/UI/") + b + "_pressed.png");
    }
    return files;
}

TitleScreen::TitleScreen(std::string version_url)
    : CanvasLayer(NAME, layer_number(LAYER::TITLE)), version_url_(std::move(version_url)) {
    // Still, opaque and over the whole canvas: the one layer that needs no clear under it.
    auto* bg = make_child<ParallaxLayer>("title_bg", art::texture("Art/Bg/sky_color.png"));
    bg->set_motion_scale({0, 0});
    bg->set_blend(Blend::Opaque);
    build_promo();
    build_play_buttons();
    build_corner_labels();
    build_panel_buttons();
    fx_explosion = make_child<Particles>("fx_explosion");
    fx_explosion->set_position(CANVAS / 2.0);
    burst_look(*fx_explosion);
    version_request = make_child<io::HttpRequest>("version_request");
    drift_tween = make_child<Tween>("drift_tween");
    hat_frames_tween = make_child<Tween>("hat_frames_tween");
}

void TitleScreen::build_promo() {
    promo_stuff = make_child<Node2D>("promo_stuff");
    promo_stuff->set_position(PROMO_START);
    title_label =
        promo_stuff->make_child<Sprite>("title_label", art::texture("Art/UI/title_logo.png"));
    title_label->set_position(LOGO_AT);
    title_label->set_scale({LOGO_SCALE, LOGO_SCALE});
    promo_hat_0 =
        promo_stuff->make_child<Sprite>("promo_hat_0", art::texture("Art/UI/promo_hat.png"));
    promo_hat_0->set_hframes(HAT_FRAMES);
    promo_hat_0->set_position(HAT_AT);
    static_promo_text = make_child<Label>("static_promo_text", STATIC_PROMO, FONT_HEADING);
    static_promo_text->set_shadow(true);
    static_promo_text->set_position(STATIC_PROMO_AT);
    const Color first = Hats::HAT_PALETTES[promo_palette][0];
    title_label->set_modulate(first);
    static_promo_text->set_modulate(first);
}

void TitleScreen::build_play_buttons() {
    auto at = [](int row) { return PLAY_AT + Vec2{0, PLAY_STEP * row}; };
    play_easy_btn = picture_button(*this, "play_easy_btn", "Art/UI/btn_play_easier.png",
                                   "Art/UI/btn_play_easier_pressed.png", at(0));
    caption(*play_easy_btn, "Easier");
    play_med_btn = picture_button(*this, "play_med_btn", "Art/UI/btn_play_normal.png",
                                  "Art/UI/btn_play_normal_pressed.png", at(1));
    caption(*play_med_btn, "Normal");
    // The glow sits behind the right end of the Harder button.
    play_hard_glow = make_child<Sprite>("play_hard_glow", art::texture("Art/Fx/glow.png"));
    play_hard_glow->set_position(at(2) + play_easy_btn->size() * Vec2{1.0, 0.5});
    play_hard_glow->set_self_modulate(HARDER_DIMMED);
    play_hard_btn = picture_button(*this, "play_hard_btn", "Art/UI/btn_play_harder.png",
                                   "Art/UI/btn_play_harder_pressed.png", at(2));
    caption(*play_hard_btn, HARDER_CAPTION, FONT_BODY); // the long caption in the same room
    // Shown but not yet playable: dimmed as a whole, with no second dimming for the disabled look.
    play_hard_btn->set_texture_disabled(art::texture("Art/UI/btn_play_harder.png"));
    play_hard_btn->set_disabled(true);
    play_hard_btn->set_modulate(HARDER_DIMMED);
}

void TitleScreen::build_corner_labels() {
    version_lbl = make_child<Label>(
        "version_lbl", std::string("Version ") + Settings::GAME_VERSION_INFO, FONT_BODY);
    version_lbl->set_shadow(true);
    double y = CANVAS.y - MARGIN - version_lbl->size().y;
    version_lbl->set_position({MARGIN, y});
    new_ver_avail = make_child<Label>("new_ver_avail", "", FONT_BODY);
    new_ver_avail->set_shadow(true);
    new_ver_avail->set_position({MARGIN + version_lbl->size().x + 8, y});
    new_ver_avail->hide();
}

void TitleScreen::build_panel_buttons() {
    double y = CANVAS.y - MARGIN - ICON;
    auto x = [](int from_right) { return CANVAS.x - MARGIN - ICON - ICON_STEP * from_right; };
    info_btn = picture_button(*this, "info_btn", "Art/UI/btn_info.png",
                              "Art/UI/btn_info_pressed.png", {x(2), y});
    settings_btn = picture_button(*this, "settings_btn", "Art/UI/btn_settings.png",
                                  "Art/UI/btn_settings_pressed.png", {x(1), y});
    wizard_real_ward_btn = picture_button(*this, "wizard_real_ward_btn", "Art/UI/btn_wardrobe.png",
                                          "Art/UI/btn_wardrobe_pressed.png", {x(0), y});
    // Shown without its items the wardrobe would keep blank slots: it opens once they are in.
    wardrobe_items_ = {io::asset_path("Art/Hat_stills"), io::asset_path("Art/Wands")};
    wardrobe_waits_ = wardrobe_items_pending();
    wizard_real_ward_btn->set_disabled(wardrobe_waits_);
}

bool TitleScreen::wardrobe_items_pending() const {
    return std::any_of(wardrobe_items_.begin(), wardrobe_items_.end(),
                       [](const std::string& dir) { return io::late_file_pending(dir); });
}

void TitleScreen::process(double) {
    if (!wardrobe_waits_ || wardrobe_items_pending()) return;
    wardrobe_waits_ = false;
    wizard_real_ward_btn->set_disabled(false);
}

void TitleScreen::ready() {
    add_to_group(GROUP);
    version_request->request_completed.connect(
        this, [this](const io::HttpResponse& r) { on_version_request_completed(r); });
    // From the frame after the first: the check, its worker and its library are no part of
    // showing the title.
    tree()->wait_frames(1, this, [this] { request_latest_version_info(); });
    info_btn->pressed.connect(this, [this] { on_info_btn_pressed(); });
    settings_btn->pressed.connect(this, [this] { on_settings_btn_pressed(); });
    wizard_real_ward_btn->pressed.connect(this, [this] { on_wizard_real_ward_btn_pressed(); });
    drift_tween->tween_all_completed.connect(this, [this] { on_tween_all_completed(); });
    start_drift_cycle();
    start_hat_frames();
}

// The panel runs on its own from here; the title stays as it is under it.
template <class T> void TitleScreen::open_panel(PanelScene<T>& scene, TextureButton& opener) {
    AUDIO->play_fx(Fx::button);
    auto panel = scene.instance();
    panel->panel_closed.connect(this, [this, &opener] {
        on_panel_closed();
        opener.grab_focus();
    });
    add_child(std::move(panel));
}

bool TitleScreen::gui_input(const InputEvent& ev) {
    if (ev.type != InputEvent::Type::Back) return false;
    if (program_may_quit()) tree()->quit();
    return true;
}

void TitleScreen::on_panel_closed() {
    do_fx_explosion();
}

void TitleScreen::disable_play_btns() {
    for (TextureButton* b : {play_easy_btn, play_med_btn, play_hard_btn})
        b->set_disabled(true);
}

namespace {
void trace_update_notice(bool shown, std::optional<int64_t> page_version) {
    TraceLine line("update_notice");
    line.boolean("shown", shown);
    if (page_version)
        line.integer("page_version", *page_version);
    else
        line.null("page_version");
}
} // namespace

void TitleScreen::request_latest_version_info() {
    if (version_request->idle()) version_request->request(version_url_);
}

// Every failure is silent: the notice stays hidden and nothing is retried.
void TitleScreen::on_version_request_completed(const io::HttpResponse& response) {
    std::optional<int64_t> page;
    if (response.result == io::HttpResult::Success) page = read_page_version(response.body);
    bool newer = page && joined_version_digits(Settings::GAME_VERSION_INFO) < *page;
    if (newer) {
        new_ver_avail->set_text(NEW_VERSION_TEXT);
        new_ver_avail->set_self_modulate(NOTICE_TINT);
        new_ver_avail->show();
    }
    trace_update_notice(newer, page);
}

// A check still under way when the title goes ends unanswered, so every title reports its check
// once, however fast the network is.
void TitleScreen::exit_tree() {
    if (!version_request->idle()) trace_update_notice(false, std::nullopt);
}

void TitleScreen::on_tween_all_completed() {
    drift_tween->remove_all();
    start_drift_cycle();
}

// The drift is decoration: its draws come from the visual generator, so the time spent on the
// title never moves a draw of the run that follows.
void TitleScreen::start_drift_cycle() {
    Rng& rng = visual_rng();
    lbl_rng_palette = rng.pick(4);
    const Color target = Hats::HAT_PALETTES[promo_palette][lbl_rng_palette];
    drift_tween->interpolate_color("static_tint", static_promo_text->modulate(), target, t_len,
                                   Trans::Linear, Ease::InOut,
                                   [this](Color c) { static_promo_text->set_modulate(c); });
    drift_tween->interpolate_color("title_tint", title_label->modulate(), target, t_len,
                                   Trans::Linear, Ease::InOut,
                                   [this](Color c) { title_label->set_modulate(c); });
    drift_tween->interpolate_value("turn", 0.0, 360.0, t_len, Trans::Linear, Ease::InOut,
                                   [this](double d) { promo_stuff->set_rotation_degrees(d); });
    double x = rng.randf_range(0.0, CANVAS.x);
    double y = rng.randf_range(0.0, CANVAS.y);
    drift_tween->interpolate_vec2("glide", promo_stuff->position(), {x, y}, t_len, Trans::Linear,
                                  Ease::InOut, [this](Vec2 p) { promo_stuff->set_position(p); });
    drift_tween->start();
}

void TitleScreen::start_hat_frames() {
    hat_frames_tween->interpolate_value(
        "frame", 0.0, HAT_FRAMES - 1.0, HAT_CYCLE, Trans::Linear, Ease::InOut,
        [this](double f) { promo_hat_0->set_frame(static_cast<int>(f)); });
    hat_frames_tween->set_repeat(true);
    hat_frames_tween->start();
}

void TitleScreen::do_fx_explosion() {
    fx_explosion->set_emitting(true);
    fx_explosion->restart();
}

} // namespace vw::game
