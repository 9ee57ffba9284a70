#include "game/ui/info_panel.hpp"

#include <cstdio>

#include "game/globals/audio.hpp"
#include "game/globals/gamestate.hpp"
#include "game/globals/services.hpp"
#include "game/globals/settings.hpp"
#include "game/ui/panel_art.hpp"

namespace vw::game {

namespace {
// The two pages share the card below the tabs.
constexpr Rect2 PAGE{{160, 176}, {960, 460}};

// Everything of the help page before the count; the blanks place the lines.
constexpr const char* HELP_HEAD =
    "                       Just [color=#ff5d5d]tap[/color] to play!\n"
    "               Special hats give either: [color=#ff5d5d]extra lives[/color]\n"
    "                                         or\n"
    "                                     [color=#77b4ff]extra points[/color] \n"
    "\n"
    "             Difficulties have [color=#ff5d5d]separate highscores[/color]:\n"
    "Easier -> [color=#77b4ff]Slower[/color] overall, [color=#77b4ff]more[/color] special hats, "
    "[color=#77b4ff]more[/color] lenient combo resets, [color=#ff3131]less[/color] points per "
    "special hat.\n"
    "\n"
    "Lifetime total of [color=#77b4ff]hats[/color] collected: [color=#ff5d5d]";
constexpr const char* HELP_TAIL = "[/color]";

constexpr int PAGE_FONT = 24;
// The help page's lines are placed by their leading blanks, which at PAGE_FONT set them about
// the middle of a column this wide; a longer line wraps inside it, so the page sits centred.
constexpr int HELP_COLUMN = 600;

RichText* page(Node& parent, const char* name, Align align) {
    auto* text = parent.make_child<RichText>(name);
    text->set_align(align);
    text->set_shadow(true);
    text->set_font_size(PAGE_FONT);
    return text;
}

// At the largest size up to PAGE_FONT that fits the card's width, in the middle of the page.
void place(RichText& text) {
    panel_art::fit_width(text, PAGE.size.x);
    text.set_size(text.min_size());
    text.set_position(PAGE.position + (PAGE.size - text.min_size()) / 2.0);
}

void place_help(RichText& text) {
    text.set_wrap_width(HELP_COLUMN);
    Vec2 column{HELP_COLUMN, text.min_size().y};
    text.set_size(column);
    text.set_position(PAGE.position + (PAGE.size - column) / 2.0);
}

void append_help(std::string& out, double lifetime_num_hats_hit) {
    char count[32];
    std::snprintf(count, sizeof count, "%.0f", lifetime_num_hats_hit);
    out.assign(HELP_HEAD);
    out += count;
    out += HELP_TAIL;
}
std::string credits_text() {
    return std::string("\n[color=#ff5d5d]Vortel Wizard[/color] by [color=#77b4ff]Quorvane[/color], "
                       "a small independent magical keep\n\n\n[color=#77b4ff]Contact[/color] -> ") +
           escape_markup(VW_CONTACT_ADDRESS) + "\n\nMusic by " + escape_markup(VW_COMPOSER_NAME) +
           "\n\n\n[color=#2570cb]Version " + Settings::GAME_VERSION_INFO + "[/color]";
}
} // namespace

InfoPanel::InfoPanel() : Panel("ui_info_panel", "info_panel") {
    panel_art::tabs(*controls, help_btn, "help_btn", "Help", credits_btn, "credits_btn", "Credits");
    info_help = page(*controls, "info_help", Align::Left);
    info_contact = page(*controls, "info_contact", Align::Center);
    info_contact->set_text(credits_text());
    place(*info_contact);
    info_contact->set_size({PAGE.size.x, info_contact->min_size().y});
    help_btn->pressed.connect([this] { help_btn_pressed(true); });
    on_press(*credits_btn, [this] { credits_btn_pressed(); });
}

void InfoPanel::open() {
    open_shared();
    help_btn_pressed(false);
    append_help(help_, GAMESTATE->progress.lifetime_num_hats_hit);
    info_help->set_text(help_);
    place_help(*info_help);
}

void InfoPanel::help_btn_pressed(bool w_audio) {
    if (w_audio) AUDIO->play_fx(Fx::button);
    info_contact->hide();
    info_help->show();
    help_btn->set_selected(true);
    credits_btn->set_selected(false);
    help_btn->grab_focus();
}

void InfoPanel::credits_btn_pressed() {
    info_contact->show();
    info_help->hide();
    help_btn->set_selected(false);
    credits_btn->set_selected(true);
    credits_btn->grab_focus();
}

} // namespace vw::game
