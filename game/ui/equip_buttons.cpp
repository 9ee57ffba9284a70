/*
 * Draws the cards on which the player turns hats and wands on or off, and keeps the equipment
 * lists in SETTINGS in step with them. EquipButton builds the common face and does the switching
 * in equip_on_pressed; the hat and wand buttons add their text and pass in their own list, key and
 * refusal. set_up and show_stats read the button's key, picture and figures, so those fields must
 * be filled before the calls. A press changes the list in memory first and then saves it.
 */
#include "game/ui/equip_buttons.hpp"

#include <algorithm>
#include <cstdio>

#include "engine/core/rng.hpp"
#include "engine/core/trace.hpp"
#include "game/globals/audio.hpp"
#include "game/globals/hats.hpp"
#include "game/globals/popups.hpp"
#include "game/globals/services.hpp"
#include "game/globals/settings.hpp"
#include "game/ui/panel_art.hpp"

namespace vw::game {

namespace {
constexpr const char* SAVE_FAILED = "[error]\nSomething went wrong. Failed to save 'hat dimension' "
                                    "data.\nThe wizards are confused. Please try again later.";
const Color IN_USE = Color::from_hex("228b22");
const Color NOT_IN_USE = Color::from_hex("ff0000");

// The face: the picture slot, the text beside it and the line below.
constexpr Rect2 ART_SLOT{{28, 28}, {280, 280}};
constexpr double FRAME_CORNER = 40.0;
// The slot picture reaches a little beyond the slot, for its outline.
constexpr Rect2 SLOT_PICTURE = ART_SLOT.grown(4.0);
constexpr double SLOT_CORNER = 32.0;
constexpr double SLOT_OPAQUE_INSET = 12.0;
constexpr Vec2 TEXT_AT{324, 40};
// From x 324 this reaches 536, and the text starts 16 to the right of the picture slot, which ends
// at 308.
constexpr double TEXT_W = 212.0;
// Shares its centre, (280, 370), with the strip below, so the centred text sits in the middle of
// the black. Move the two together.
constexpr Rect2 STATE_LINE{{28, 330}, {504, 80}};
// Black under the state line: the only ground on which both its green and its red keep 4.5:1.
constexpr Rect2 STATE_STRIP{{12, 342}, {536, 56}};
constexpr double STRIP_CORNER = 24.0;
// The refusal shows under the card, clear of the tabs, the page title and the item.
constexpr double NOTICE_TOP = 648.0;
constexpr Vec2 MARK_AT{466, 244};
// Both frame pictures are opaque from this far inside their edges (rounded corners included).
constexpr double ITEM_FRAME_OPAQUE_INSET = 14.0;

// The figures show one decimal, so 2.5 reads "Base points: 2.5". The buffer holds 159 characters,
// and a longer text is cut off rather than overrun.
std::string hat_stats(const EquipHatButton& b) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%s\n\nBase points: %0.1f\nEnclosing diameter: %0.1f",
                  b.name_str.c_str(), b.stats_base_points, b.stats_diameter);
    return buf;
}

// The multiplier is shown as a whole number: 2.0 reads "Points multiplier: 2".
std::string wand_stats(const EquipWandButton& b) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%s\n\nPoints multiplier: %0.0f", b.name_str.c_str(),
                  b.stats_multiplier);
    return buf;
}

bool holds(const std::vector<int64_t>& list, int64_t key) {
    return std::find(list.begin(), list.end(), key) != list.end();
}
} // namespace

EquipButton::EquipButton(std::string name, const char* in_use_text, const char* not_in_use_text)
    : TextureButton(std::move(name)), in_use_text_(in_use_text), not_in_use_text_(not_in_use_text) {
    set_texture_normal(panel_art::picture("Art/UI/item_frame_9slice.png"));
    set_texture_pressed(panel_art::picture("Art/UI/item_frame_pressed_9slice.png"));
    set_slice_margin(FRAME_CORNER);
    set_opaque_inset(ITEM_FRAME_OPAQUE_INSET);
    set_size(SIZE);
    auto* slot = make_child<TextureRect>("slot", panel_art::picture("Art/UI/item_slot_9slice.png"),
                                         TextureRect::Stretch::NineSlice);
    slot->set_slice_margin(SLOT_CORNER);
    slot->set_opaque_inset(SLOT_OPAQUE_INSET);
    slot->set_position(SLOT_PICTURE.position);
    slot->set_size(SLOT_PICTURE.size);
    art = make_child<TextureRect>("art", Texture{}, TextureRect::Stretch::KeepCentered);
    art->set_position(ART_SLOT.position);
    art->set_size(ART_SLOT.size);
    auto* strip =
        make_child<TextureRect>("state_strip", panel_art::picture("Art/UI/item_slot_9slice.png"),
                                TextureRect::Stretch::NineSlice);
    strip->set_slice_margin(STRIP_CORNER);
    // Black multiplied into the slot picture leaves only its shape, so the strip needs no picture
    // of its own.
    strip->set_self_modulate({0, 0, 0, 1});
    strip->set_position(STATE_STRIP.position);
    strip->set_size(STATE_STRIP.size);
    // A new button looks unequipped, with this text and the cross, until set_up shows the real
    // state.
    is_equipped_lbl = make_child<Label>("is_equipped_lbl", not_in_use_text);
    is_equipped_lbl->set_align(Align::Center);
    panel_art::fit_width(*is_equipped_lbl, STATE_LINE.size.x);
    is_equipped_lbl->set_position(STATE_LINE.position);
    is_equipped_lbl->set_size(STATE_LINE.size);
    mark = make_child<TextureRect>("mark", panel_art::picture("Art/UI/cross.png"));
    mark->set_position(MARK_AT);
}

Label* EquipButton::make_text_label(const char* name) {
    auto* lbl = make_child<Label>(name);
    lbl->set_position(TEXT_AT);
    return lbl;
}

// Despite its name this hides nothing: it sets the text, the tint and the mark to match the given
// state. The equipment list is not touched, so the caller must change that itself.
void EquipButton::is_made_visible(bool is_vis) {
    is_equipped_lbl->set_text(is_vis ? in_use_text_ : not_in_use_text_);
    is_equipped_lbl->set_self_modulate(is_vis ? IN_USE : NOT_IN_USE);
    mark->set_texture(panel_art::picture(is_vis ? "Art/UI/check.png" : "Art/UI/cross.png"));
}

// `equipped` is the list inside SETTINGS, not a copy, so the save at the end writes the change
// made here.
void EquipButton::equip_on_pressed(std::vector<int64_t>& equipped, int64_t key,
                                   const char* last_notice) {
    AUDIO->play_fx(Fx::button);
    if (holds(equipped, key)) {
        // Tested before anything is removed, so a list never becomes empty. With only key 12
        // equipped, pressing 12 shows the notice and returns, with no change and no save.
        if (equipped.size() <= 1) return s_notif(last_notice, 1, NOTICE_TOP);
        std::erase(equipped, key);
        is_made_visible(false);
    } else {
        // Reached only when the key is absent, so no key is held twice. It goes to the end: from
        // 1, 4, 6, pressing 4 twice leaves 1, 6, 4.
        equipped.push_back(key);
        is_made_visible(true);
    }
    // A failed save keeps the change in memory: play uses it, the file catches up later.
    if (!SETTINGS->save_equipment_data()) s_error(SAVE_FAILED);
}

// Adds the state text and the two tints to what the base button reports, so a trace can tell an
// equipped card from the others.
void EquipButton::describe(TraceLine& line) const {
    TextureButton::describe(line);
    line.str("is_equipped", is_equipped_lbl->text())
        .color("is_equipped_tint", is_equipped_lbl->self_modulate())
        .color("art_tint", art->self_modulate());
}

EquipHatButton::EquipHatButton()
    : EquipButton("equip_hat_button", "This hat is currently visible (in the hat dimension).",
                  "This hat is currently hidden (in the hat dimension).") {
    stats_lbl = make_text_label("stats_lbl");
    // The signal belongs to this button, so the captured pointer is not used after the button is
    // gone.
    pressed.connect([this] { equip_hat_on_pressed(); });
}

void EquipHatButton::set_up() {
    art->set_texture(panel_art::picture(hat_art_texture_str));
    // The state comes from the saved lists, so the card agrees with SETTINGS whenever set_up is
    // called.
    is_made_visible(holds(SETTINGS->hats_equipped, hat_key));
    randomize_color();
}

void EquipHatButton::show_stats() {
    stats_lbl->set_text(hat_stats(*this));
    // The width is fitted after the text is set, because the fit depends on the text.
    panel_art::fit_width(*stats_lbl, TEXT_W);
}

void EquipHatButton::equip_hat_on_pressed() {
    equip_on_pressed(SETTINGS->hats_equipped, hat_key, "You always need at least 1 hat visible!");
}

// The santa hat keeps its own colours, as it does in play.
void EquipHatButton::randomize_color() {
    // Returns before any pick, so this hat takes nothing from the random generator and its picture
    // gets no tint.
    if (hat_key == Hats::SANTA_HAT_KEY) return;
    // One pick chooses the palette and a second chooses a colour in it. Both come from the
    // gameplay generator, so each call moves its sequence on, and set_up may give the same hat
    // another colour next time.
    const Palette& palette = Hats::HAT_PALETTES[gameplay_rng().pick(Hats::HAT_PALETTES.size())];
    art->set_self_modulate(palette[gameplay_rng().pick(palette.size())]);
}

EquipWandButton::EquipWandButton()
    : EquipButton("equip_wand_button", "This wand can be used by the wizard.",
                  "This wand can NOT be used by the wizard.") {
    name_lbl = make_text_label("name_lbl");
    pressed.connect([this] { equip_wand_on_pressed(); });
}

void EquipWandButton::set_up() {
    // The wand's picture goes on as it is, with no random tint such as the hats get.
    art->set_texture(wand_art_texture_str);
    is_made_visible(holds(SETTINGS->wands_equipped, wand_key));
}

void EquipWandButton::show_stats() {
    name_lbl->set_text(wand_stats(*this));
    panel_art::fit_width(*name_lbl, TEXT_W);
}

void EquipWandButton::equip_wand_on_pressed() {
    // Hats and wands are counted apart, so the last wand is refused however many hats are
    // equipped.
    equip_on_pressed(SETTINGS->wands_equipped, wand_key,
                     "You always need at least 1 wand to cast spells!");
}

} // namespace vw::game
