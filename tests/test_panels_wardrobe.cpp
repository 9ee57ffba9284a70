// The wardrobe: every hat and wand listed in key order, scrolling, equipping with its refusals,
// each change saved and used by the next run.
#include <filesystem>

#include "tests/test_panels_support.hpp"

namespace vw::test_env {
namespace {

constexpr const char* HAT_IN = "This hat is currently visible (in the hat dimension).";
constexpr const char* HAT_OUT = "This hat is currently hidden (in the hat dimension).";

// Every test of this fixture starts with the wardrobe open and its fade-in over; the base
// constructor has shown the title by then.
class Wardrobe : public Panels {
  protected:
    // If no panel opened, open gives null and the cast keeps it null, which is why some tests
    // check the pointer before using it.
    Wardrobe() { panel = static_cast<WardrobePanel*>(open("wizard_real_ward_btn")); }
    // Scrolls the page with `arrow` `times` times, each move to its end.
    void scroll(const char* arrow, int times) {
        // The press runs the first frame of the move, so the wait ends a frame after it and the
        // next press finds the row at rest.
        for (int i = 0; i < times; ++i) {
            press(arrow);
            wait(WardrobePanel::SCROLL_TIME);
        }
    }
    double row_x(VisControl* vis) const { return vis->scroll(); }
    std::vector<int64_t> hats() const { return SETTINGS->hats_equipped; }
    WardrobePanel* panel = nullptr;
};

TEST_F(Wardrobe, ListsEveryHatAndWandInKeyOrderWithTheirState) {
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(dump("lbl_hats_title")["visible"], true);
    EXPECT_EQ(dump("lbl_wands_title")["visible"], false);
    EXPECT_EQ(dump("show_hats_btn")["focus"], true);
    for (int key = 0; key < 16; ++key) {
        Json item = dump("equip_hat_" + std::to_string(key));
        // The keys of the starting list, which SETTINGS holds in the order 11, 3, 5. The page goes
        // by key and not by that order.
        bool in = key == 3 || key == 5 || key == 11;
        EXPECT_EQ(item["is_equipped"], in ? HAT_IN : HAT_OUT) << key;
        EXPECT_EQ(item["is_equipped_tint"], in ? "228b22" : "ff0000") << key;
        // The child's index is used as the key and then compared with hat_key, which is what
        // proves the row's order.
        auto* hat = static_cast<EquipHatButton*>(panel->hats_vis->row()->child(key));
        EXPECT_EQ(hat->hat_key, key);
        EXPECT_EQ(hat->name_str, "Hat " + std::to_string(key));
        // The text must fit between the label's left edge and the button's right edge.
        EXPECT_LE(hat->stats_lbl->min_size().x, hat->size().x - hat->stats_lbl->position().x);
        EXPECT_LE(hat->is_equipped_lbl->min_size().x, hat->is_equipped_lbl->size().x);
    }
    EXPECT_EQ(panel->hats_vis->row()->find_as<Label>("equip_hat_0/stats_lbl")->text(),
              "Hat 0\n\nBase points: 2.0\nEnclosing diameter: 313.0");
    EXPECT_EQ(dump("equip_hat_15")["art_tint"], "ffffff") << "the santa hat keeps its colours";
    press("show_wands_btn");
    EXPECT_EQ(dump("lbl_wands_title")["visible"], true);
    EXPECT_EQ(dump("hats_container")["visible"], false);
    const char* names[] = {"Magus Wand", "Elden Wand", "Mizile Wand", "Candy Cane"};
    for (int key = 0; key < 4; ++key) {
        Json item = dump("equip_wand_" + std::to_string(key));
        EXPECT_EQ(item["is_equipped"], key == 0 ? "This wand can be used by the wizard."
                                                : "This wand can NOT be used by the wizard.");
        // The same index-as-key lookup for the wands; the multiplier is 10 for wand 0 and 11 for
        // the other three.
        auto* wand = static_cast<EquipWandButton*>(panel->wands_vis->row()->child(key));
        EXPECT_EQ(wand->name_lbl->text(),
                  std::string(names[key]) + "\n\nPoints multiplier: " + (key == 0 ? "10" : "11"));
    }
}

// The tab of the page shown stays marked while the arrow keys take the focus elsewhere.
TEST_F(Wardrobe, TheSelectedTabIsThePageShownNotTheFocus) {
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(dump("show_hats_btn")["selected"], true);
    EXPECT_EQ(dump("show_wands_btn")["selected"], false);
    press("show_wands_btn");
    // One move to the left and one down. After each the focus must be off the wands tab while that
    // tab still reads as selected.
    for (Vec2 way : {Vec2{-1, 0}, Vec2{0, 1}}) {
        tree.push_input({InputEvent::Type::Navigate, {640, 360}, false, way});
        frame();
        EXPECT_FALSE(panel->show_wands_btn->has_focus());
        EXPECT_EQ(dump("show_hats_btn")["selected"], false);
        EXPECT_EQ(dump("show_wands_btn")["selected"], true);
    }
}

TEST_F(Wardrobe, ArrowsScrollAndWrapEachPageOnItsOwn) {
    // From item 0 the previous arrow wraps to the last hat, 15. Items are 625 apart, so the row
    // rests at -15 * 625 = -9375.
    press("previous_hat_btn");
    EXPECT_EQ(panel->hats_curr_scroller_i, 15);
    wait(WardrobePanel::SCROLL_TIME);
    EXPECT_EQ(row_x(panel->hats_vis), -9375.0);
    press("next_hat_btn"); // its frame is the first step of the move
    // One frame less than half the move, since the press ran the first. Wrapping from 15 to 0
    // crosses the whole row in the time of a single step, evenly, so it is at -4687.5 here.
    wait(WardrobePanel::SCROLL_TIME / 2 - 1.0 / 60.0);
    EXPECT_NEAR(row_x(panel->hats_vis), -9375.0 / 2, 1e-6) << "the whole row in 0.1 s";
    wait(WardrobePanel::SCROLL_TIME / 2);
    EXPECT_EQ(row_x(panel->hats_vis), 0.0);

    press("show_wands_btn");
    // Three steps reach the last of the four wands at -3 * 625 = -1875; the fourth wraps to 0, and
    // the previous arrow wraps back to the last.
    scroll("next_wand_btn", 3);
    EXPECT_EQ(row_x(panel->wands_vis), -1875.0);
    scroll("next_wand_btn", 1);
    EXPECT_EQ(panel->wands_curr_scroller_i, 0);
    EXPECT_EQ(row_x(panel->wands_vis), 0.0);
    scroll("previous_wand_btn", 1);
    EXPECT_EQ(row_x(panel->wands_vis), -1875.0);
    EXPECT_EQ(panel->hats_curr_scroller_i, 0) << "the hats page kept its place";
}

TEST_F(Wardrobe, OnlyTheItemInViewCanBePressed) {
    // Hat 3 is equipped while hat 0 is in view, so a press that got through would have taken 3 off
    // the list.
    press("equip_hat_3"); // out of view: ignored, as a finger would be
    EXPECT_EQ(hats(), (std::vector<int64_t>{11, 3, 5}));
    press("equip_hat_0");
    EXPECT_EQ(hats(), (std::vector<int64_t>{11, 3, 5, 0})) << "appended at the end";
    EXPECT_EQ(files_written(), std::vector<std::string>{"p_data.save"}) << "before it closes";
    Json eq = lines("equipment").back();
    EXPECT_EQ(eq["hats"], Json::parse("[11,3,5,0]"));
    EXPECT_EQ(eq["wands"], Json::parse("[0]"));
}

// The scrolls add up from hat 0: 3 steps to hat 3, 8 more to 11, then 6 back to 5. Taking off 3
// and 11 leaves 5 as the only hat, so its press is refused.
TEST_F(Wardrobe, TheLastHatAndTheLastWandAreRefused) {
    scroll("next_hat_btn", 3);
    press("equip_hat_3");
    scroll("next_hat_btn", 8);
    press("equip_hat_11");
    EXPECT_EQ(hats(), (std::vector<int64_t>{5}));
    scroll("previous_hat_btn", 6);
    // Counted just before the refused press, so that popups shown earlier do not matter.
    size_t notices = lines("popup").size();
    press("equip_hat_5");
    EXPECT_EQ(hats(), (std::vector<int64_t>{5}));
    EXPECT_EQ(dump("equip_hat_5")["is_equipped"], HAT_IN);
    ASSERT_EQ(lines("popup").size(), notices + 1);
    EXPECT_EQ(lines("popup").back()["text"], "You always need at least 1 hat visible!");
    EXPECT_EQ(lines("popup").back()["lines"], 1);

    press("show_wands_btn");
    press("equip_wand_0");
    EXPECT_EQ(SETTINGS->wands_equipped, (std::vector<int64_t>{0}));
    EXPECT_EQ(lines("popup").back()["text"], "You always need at least 1 wand to cast spells!");
    // Below the card's item, clear of the tabs and the page title.
    Json tabs = dump("show_wands_btn");
    // An item's lower edge is its y plus its h, so the popup has to start below the wand's button,
    // and below the tabs too.
    EXPECT_GT(lines("popup").back()["y"].get<double>(),
              dump("equip_wand_0")["y"].get<double>() + dump("equip_wand_0")["h"].get<double>());
    EXPECT_GT(lines("popup").back()["y"].get<double>(),
              tabs["y"].get<double>() + tabs["h"].get<double>());
    // Two hats were taken off, so there are two saves; neither the refused hat nor the refused
    // wand adds one.
    EXPECT_EQ(files_written(), std::vector<std::string>(2, "p_data.save"))
        << "a refusal writes nothing";
    EXPECT_EQ(lines("equipment").size(), 3u) << "the start-up line and one per change";
}

TEST_F(Wardrobe, AFailedSaveIsShownAndKeepsTheChange) {
    std::filesystem::path file = SETTINGS->P_DATA_SAVE_PATH;
    // The existing save must go first, as a directory cannot be created where a file stands.
    std::filesystem::remove(file);
    std::filesystem::create_directory(file); // the save's rename onto it fails
    press("equip_hat_0");
    EXPECT_EQ(hats(), (std::vector<int64_t>{11, 3, 5, 0}));
    EXPECT_EQ(dump("equip_hat_0")["is_equipped"], HAT_IN);
    EXPECT_EQ(lines("popup").back()["text"],
              "[error]\nSomething went wrong. Failed to save 'hat dimension' data.\nThe wizards "
              "are confused. Please try again later.");
    // The directory is still empty, so a plain remove deletes it and frees the path for later
    // saves.
    std::filesystem::remove(file);
}

TEST_F(Wardrobe, TheColourButtonRetintsEveryHatButTheSanta) {
    // Reads the tint of all 16 hats in key order, so index 15 is the santa hat in both lists.
    auto tints = [&] {
        std::vector<std::string> out;
        for (int key = 0; key < 16; ++key)
            out.push_back(dump("equip_hat_" + std::to_string(key))["art_tint"]);
        return out;
    };
    std::vector<std::string> before = tints();
    size_t clicks = sounds().size();
    press("random_colors_btn");
    EXPECT_EQ(sounds().size(), clicks + 1);
    std::vector<std::string> after = tints();
    // The lists are compared as a whole, because a single hat may draw the colour it already had.
    EXPECT_NE(after, before);
    EXPECT_EQ(after[15], "ffffff");
    for (int key = 0; key < 15; ++key) {
        bool in_palettes = false;
        for (const Palette& p : Hats::HAT_PALETTES)
            for (const Color& c : p) {
                // Six hex digits and the terminator, which the comparison with the string below
                // relies on.
                char hex[7];
                c.to_hex(hex);
                in_palettes = in_palettes || after[key] == hex;
            }
        EXPECT_TRUE(in_palettes) << key << " " << after[key];
    }
}

TEST_F(Wardrobe, BackHidesBothPagesAndAScrollUnderWayClosesItFirst) {
    press("next_hat_btn");
    press("btn_back");
    EXPECT_EQ(dump("hats_container")["visible"], false);
    EXPECT_EQ(dump("wands_container")["visible"], false);
    EXPECT_EQ(dump("next_hat_btn")["disabled"], true);
    // Only the scroll's time is waited for here, not the panel's fade: back during a move closes
    // the panel when that move ends.
    wait(WardrobePanel::SCROLL_TIME);
    EXPECT_EQ(closes, 1) << "the scroll's end closes the panel";
}

// New items are put on before the old ones come off, because the last hat and the last wand cannot
// be removed. The hats go from [11,3,5] to [11,3,5,0], [11,5,0], [11,0] and [0]; the wands from
// [0] to [0,2] and [2].
TEST_F(Wardrobe, TheNextRunUsesWhatIsEquipped) {
    press("equip_hat_0");
    scroll("next_hat_btn", 3);
    press("equip_hat_3");
    scroll("next_hat_btn", 2);
    press("equip_hat_5");
    scroll("next_hat_btn", 6);
    press("equip_hat_11");
    press("show_wands_btn");
    scroll("next_wand_btn", 2);
    press("equip_wand_2");
    scroll("previous_wand_btn", 2);
    press("equip_wand_0");
    ASSERT_EQ(hats(), (std::vector<int64_t>{0}));
    ASSERT_EQ(SETTINGS->wands_equipped, (std::vector<int64_t>{2}));
    close();
    start_run();
    // Ten seconds of play, enough to expect at least two hats.
    frames(600);
    auto spawned = lines("hat_spawned");
    ASSERT_GE(spawned.size(), 2u);
    for (const Json& h : spawned) {
        // Only lines whose special field is -1 are held to the equipped hat; any other value is
        // skipped.
        if (h["special"] != -1) continue;
        EXPECT_EQ(h["key"], 0);
        EXPECT_EQ(h["wand"], 2);
        // The multiplier the wardrobe lists for wand 2.
        EXPECT_EQ(h["multiplier"], 11);
    }
}

} // namespace
} // namespace vw::test_env
