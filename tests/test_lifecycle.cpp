// The run from the title to the end screen and on, through the frame loop: the first run, the
// HUD, the end screen with its continues and limits, retry, home and the failed loads.
#include <algorithm>
#include <functional>

#include "app/game_app.hpp"
#include "engine/io/resource_cache.hpp"
#include "engine/io/staged_loader.hpp"
#include "game/env/effects.hpp"
#include "game/env/env_art.hpp"
#include "game/env/wizard.hpp"
#include "game/globals/popups.hpp"
#include "game/ui/end_screen.hpp"
#include "game/ui/hud.hpp"
#include "game/ui/ui_art.hpp"
#include "support/popup_texts.hpp"
#include "support/run_game.hpp"
#include "support/temp_dir.hpp"
#include "tests/test_env_support.hpp"

namespace vw::test_env {
namespace {

using test::popup_texts;

class Lifecycle : public PlayField {
  protected:
    explicit Lifecycle(bool fake_ads = false) : PlayField(fake_ads) {}

    // A fresh main scene on its title, as at start-up; the music starts a frame after its call.
    MainScene* title() {
        tree.set_current_scene(make_main_scene());
        frames(2);
        return scene();
    }
    // A finger on the middle of a control.
    void press(const Control& c) {
        tree.push_input({InputEvent::Type::TouchDown, c.global_rect().center(), false});
        frame();
    }
    bool playing() const { return scene()->run_state() == MainScene::RunState::Playing; }
    bool run_over() const { return scene()->run_state() == MainScene::RunState::RunOver; }
    // From the title into a run on Normal, up to the first catch.
    void play_from_title() {
        press(*title()->canvas_title_screen->play_med_btn);
        ASSERT_TRUE(frames_until([&] { return playing() && holder(); }));
    }
    // The next cast goes nowhere and no heart covers it.
    void end_run() {
        ASSERT_TRUE(frames_until([&] { return holder() && holder()->ready_to_cast(); }));
        GAMESTATE->stats.extra_lives = 0;
        for (Hat* h : hats_ahead())
            h->set_position(h->position() + Vec2{0, 4000});
        tap();
        ASSERT_TRUE(frames_until([&] { return run_over(); }, 1000));
    }
    EndScreen& end_screen() const { return *scene()->canvas_end_screen; }
    Hud& hud() const { return *scene()->canvas_HUD; }
    std::vector<std::string> screens() const {
        std::vector<std::string> out;
        for (const Json& j : lines("screen"))
            out.push_back(j["name"].get<std::string>() + " " + j["state"].get<std::string>());
        return out;
    }
    std::vector<std::string> music() const { return capture_field("music", "name"); }
    std::vector<std::string> capture_field(const char* ev, const char* key) const {
        std::vector<std::string> out;
        for (const Json& j : lines(ev))
            out.push_back(j.value(key, ""));
        return out;
    }
    // A scene asset that needs a picture nobody drew.
    static void break_asset(const char* path) {
        io::SceneAsset broken = *io::find_scene_asset(path);
        broken.files.push_back("Art/UI/no_such_picture.png");
        io::register_scene_asset(path, broken);
    }
};

class LifecycleWithAds : public Lifecycle {
  protected:
    LifecycleWithAds() : Lifecycle(true) {}
};

TEST_F(Lifecycle, FirstRunShowsTheTitleThenLoadsTheHatSceneAndGivesTheTipOnce) {
    SETTINGS->first_time_tip = true;
    MainScene* s = title();
    EXPECT_TRUE(s->title_shown());
    EXPECT_EQ(screens(), (std::vector<std::string>{"title shown"}));
    EXPECT_EQ(music(), (std::vector<std::string>{"main_menu"}));
    press(*s->canvas_title_screen->play_med_btn);
    EXPECT_EQ(s->canvas_title_screen, nullptr);
    EXPECT_TRUE(contains(sounds(), "button"));
    ASSERT_FALSE(lines("loader").empty());
    EXPECT_EQ(lines("loader")[0]["text"], LOAD_HAT_TEXT);
    ASSERT_TRUE(frames_until([&] { return playing(); }));
    frame();
    EXPECT_EQ(screens(), (std::vector<std::string>{"title shown", "title hidden", "hud shown"}));
    EXPECT_EQ(hud().score_lbl->text(), "0");
    EXPECT_FALSE(end_screen().shown());
    EXPECT_EQ(popup_texts(*GAMESTATE),
              (std::vector<std::string>{"Tap to cast a spell, don't miss the hat!"}));
    EXPECT_FALSE(SETTINGS->first_time_tip);
    EXPECT_EQ(lines("file_written").back()["file"], "settings.save");
    auto tracks = music();
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_TRUE(tracks[1] == "ingame0" || tracks[1] == "ingame1");
    EXPECT_FALSE(BG_LOAD->overlay_shown());
}

TEST_F(Lifecycle, TheHudCountsUpFollowsTheBonusAndShowsTheHearts) {
    play_from_title();
    Hud& h = hud();
    h.update_score(0, 120);
    frames(6); // half of the count-up
    EXPECT_EQ(h.score_lbl->text(), "60");
    h.update_score(120, 300); // a newer count-up takes over and ends last
    frames(13);
    EXPECT_EQ(h.score_lbl->text(), "300");
    // The tome bonus: "+N!" rises 30 px from under the score, never over its digits.
    h.update_score(300, 450, true);
    Vec2 start = h.spec_score_notif->position();
    EXPECT_EQ(start.x, h.score_lbl->global_rect().position.x);
    EXPECT_EQ(h.spec_score_notif->text(), "+150!");
    frames(31);
    EXPECT_NEAR(h.spec_score_notif->position().y, start.y - 30, 1e-9);
    Rect2 score = h.score_lbl->global_rect();
    EXPECT_GE(h.spec_score_notif->position().y, score.position.y + score.size.y);
    // The bonus copy rises from its label, which the widening score moves right meanwhile.
    h.update_bonus(2, Color{});
    h.update_score(450, 123456);
    frames(12);
    EXPECT_EQ(h.bonus_notif->global_rect().position.x, h.bonus_lbl->global_rect().position.x);
    // A bonus above 1 rises as a notice too; 0 and 1 change the label alone.
    const Color tier = Color::from_hex("ff5d5d");
    for (double bonus : {2.0, 1.0, 0.0}) {
        h.bonus_notif->hide();
        h.update_bonus(bonus, tier);
        char text[8];
        std::snprintf(text, sizeof text, "%.0f x", bonus);
        EXPECT_EQ(h.bonus_lbl->text(), text);
        EXPECT_EQ(h.bonus_notif->visible(), bonus > 1) << bonus;
        EXPECT_EQ(h.bonus_word_lbl->self_modulate(), tier);
    }
    // Hearts: n full of three; only a gain bounces the row.
    for (int64_t n : {0, 1, 2, 3, 1}) {
        h.extra_life_changed(n);
        for (int64_t i = 0; i < 3; ++i) {
            EXPECT_EQ(h.heart_slots[i]->visible(), i < n) << n;
            EXPECT_EQ(h.heart_slots[i + 3]->visible(), i >= n) << n;
        }
    }
    h.extra_life_changed(2);
    EXPECT_EQ(h.hearts_anim->current_animation(), "heart_gained");
    h.hearts_anim->stop();
    h.extra_life_changed(1);
    EXPECT_FALSE(h.hearts_anim->is_playing());
}

// The gap from the score to the combo stays the same as the score widens: each label of the box
// fits its number once the score has counted up (the digits differ in width, and a count-up may
// pass wider numbers than it ends on), and while the score counts the combo never steps back.
TEST_F(Lifecycle, TheScoreKeepsItsGapToTheComboAsItWidens) {
    play_from_title();
    Hud& h = hud();
    auto gap_after = [](const Label& a, const Label& b) {
        return b.global_rect().position.x - (a.global_rect().position.x + a.size().x);
    };
    h.update_score(0, 0);
    frames(13);
    const double gap = gap_after(*h.score_lbl, *h.bonus_lbl);
    const std::pair<double, double> count_ups[] = {{0, 1086}, {1086, 4711}, {99444, 100111}};
    for (auto [from, to] : count_ups) {
        h.update_score(from, to);
        char last[16];
        std::snprintf(last, sizeof last, "%.0f", to);
        double combo_x = h.bonus_lbl->global_rect().position.x;
        for (int f = 0; f < 12 && h.score_lbl->text() != last; ++f) {
            EXPECT_GE(h.bonus_lbl->global_rect().position.x, combo_x) << "counting to " << to;
            combo_x = h.bonus_lbl->global_rect().position.x;
            frames(1);
        }
        frames(1);
        EXPECT_EQ(h.score_lbl->size(), h.score_lbl->min_size()) << to;
        EXPECT_DOUBLE_EQ(gap_after(*h.score_lbl, *h.bonus_lbl), gap) << to;
    }
    for (double bonus : {22.0, 1.0}) {
        h.update_bonus(bonus, Color{});
        EXPECT_EQ(h.bonus_lbl->size(), h.bonus_lbl->min_size()) << bonus;
        EXPECT_DOUBLE_EQ(gap_after(*h.bonus_lbl, *h.bonus_word_lbl), gap) << bonus;
    }
}

TEST_F(Lifecycle, TheSkyTakesADarkenedPaletteColourNeverBelowNineHundredths) {
    const std::pair<const char*, Color> cases[] = {
        {"311d3f", {0.09f, 0.09f, 0.09f, 1}},
        {"ffffff", {0.35f, 0.35f, 0.35f, 1}},
        {"ff0000", {0.35f, 0.09f, 0.09f, 1}},
    };
    for (const auto& [hex, want] : cases) {
        Color got = sky_tint(Color::from_hex(hex));
        EXPECT_NEAR(got.r, want.r, 1e-6) << hex;
        EXPECT_NEAR(got.g, want.g, 1e-6) << hex;
        EXPECT_NEAR(got.b, want.b, 1e-6) << hex;
    }
    // Each change glides there in 1.5 s from a colour of the current palette; the stars keep
    // their own colours.
    play_from_title();
    Hud& h = hud();
    h.change_bg_colors();
    frames(91);
    const Palette& palette = Hats::HAT_PALETTES[GAMESTATE->stats.rng_palette];
    Color tint = h.bg_dimension->modulate();
    EXPECT_TRUE(std::any_of(palette.begin(), palette.end(),
                            [&](const Color& c) { return sky_tint(c) == tint; }));
    EXPECT_EQ(h.bg_dimension2->modulate(), Color{});
}

TEST_F(Lifecycle, EndScreenReportsTheRunAndSwitchesEachContinueOffAtItsLimit) {
    play_from_title();
    GAMESTATE->stats.score = 1234;
    end_run();
    EXPECT_TRUE(end_screen().shown());
    EXPECT_FALSE(hud().score_lbl->is_visible_in_tree());
    EXPECT_TRUE(hud().bg_dimension->is_visible_in_tree()) << "the sky stays behind it";
    Json shown = lines("end_screen").back();
    EXPECT_EQ(shown["score_text"], "Score: 1234");
    EXPECT_EQ(shown["best_text"], "Best: 1234");
    EXPECT_EQ(shown["level_text"], "Level reached: 0");
    EXPECT_EQ(shown["difficulty_text"], "Difficulty: Normal");
    EXPECT_EQ(shown["prompt"], "Continue?");
    for (int used = 0; used < 3; ++used) {
        Json j = lines("end_screen").back();
        EXPECT_EQ(j["heart_caption"], "Bonus heart - " + std::to_string(used) + "/3");
        EXPECT_EQ(j["ad_caption"], "Watch an ad - 0/2");
        EXPECT_TRUE(j["heart_enabled"]);
        press(*end_screen().bonus_heart_btn);
        // The heart is back, the combo at 0, the HUD up and the wizard redirects the spell.
        EXPECT_EQ(GAMESTATE->stats.extra_lives, 1);
        EXPECT_EQ(GAMESTATE->stats.bonus, 0);
        EXPECT_FALSE(end_screen().shown());
        EXPECT_TRUE(hud().score_lbl->is_visible_in_tree());
        EXPECT_TRUE(hud().heart_slots[0]->is_visible_in_tree());
        ASSERT_TRUE(frames_until([&] { return !lines("redirect").empty() && holder(); }));
        end_run();
    }
    Json last = lines("end_screen").back();
    EXPECT_EQ(last["heart_caption"], "Bonus heart - 3/3");
    EXPECT_FALSE(last["heart_enabled"]);
    EXPECT_TRUE(end_screen().bonus_heart_btn->disabled());
    EXPECT_EQ(end_screen().bonus_heart_btn->modulate(), ui_art::SPENT_RED);
    press(*end_screen().bonus_heart_btn);
    EXPECT_TRUE(end_screen().shown()) << "a spent continue ignores the finger";
    EXPECT_EQ(lines("run_end").size(), 4u);
    EXPECT_EQ(lines("file_written").back()["file"], "data.save");
}

// A level-up flashes the field light and fades back within half a second; a new best has a gold
// moment of its own, over within a second and a half. Neither shows the other's.
TEST_F(Lifecycle, ALevelUpAndANewBestEachShowAMomentOfTheirOwnAndFadeBack) {
    play_from_title();
    auto shown = [&](const char* node) {
        app::ScriptAction dump;
        dump.kind = app::ScriptAction::Kind::Dump;
        dump.name = node;
        app::act_on_named_node(tree, dump);
        return lines("dump").back()["visible"] == true;
    };
    struct Case {
        const char* moment;
        const char* other;
        std::function<void()> raise;
        int frames_to_end;
    };
    const Case cases[] = {
        {"level_up_flash", "new_best_moment",
         [] { GAMESTATE->fx_requested.emit(game::Fx::level_up); }, 30},
        {"new_best_moment", "level_up_flash", [] { GAMESTATE->new_highscore.emit(); }, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moment);
        EXPECT_FALSE(shown(c.moment));
        c.raise();
        frame();
        EXPECT_TRUE(shown(c.moment));
        EXPECT_FALSE(shown(c.other));
        frames(c.frames_to_end);
        EXPECT_FALSE(shown(c.moment));
    }
}

// "New best!" marks a run that set the difficulty's best; the card fades in over its first
// frames while its buttons answer from the first.
TEST_F(Lifecycle, TheEndCardEasesInAndMarksANewBestOnlyWhenTheRunSetIt) {
    for (bool beats : {true, false}) {
        play_from_title();
        if (!beats) GAMESTATE->rules.highscore = 1e9;
        GAMESTATE->add_score(100);
        end_run();
        ASSERT_TRUE(end_screen().shown());
        EXPECT_EQ(end_screen().new_best_lbl->is_visible_in_tree(), beats);
        float first = end_screen().curr_score->inherited_modulate().a;
        EXPECT_LT(first, 0.5f) << "the card comes in, it does not cut in";
        if (!beats) {
            press(*end_screen().bonus_heart_btn);
            EXPECT_FALSE(end_screen().shown()) << "its buttons answer while it eases in";
            continue;
        }
        frames(18);
        EXPECT_FLOAT_EQ(end_screen().curr_score->inherited_modulate().a, 1.0f);
        EXPECT_EQ(end_screen().curr_score->global_rect().position.x, 520.0);
    }
}

// The end screen's two continues carry their captions under names of their own.
TEST_F(Lifecycle, EveryNameAScriptUsesOnTheEndScreenIsItsOwn) {
    play_from_title();
    end_run();
    ASSERT_TRUE(end_screen().shown());
    EXPECT_EQ(shared_script_names(), std::vector<std::string>{});
    for (const char* button : {"watch_ad_btn", "bonus_heart_btn"}) {
        Json line = lines("end_screen").back();
        std::string caption =
            button == std::string("watch_ad_btn") ? line["ad_caption"] : line["heart_caption"];
        app::ScriptAction dump;
        dump.kind = app::ScriptAction::Kind::Dump;
        dump.name = button;
        app::act_on_named_node(tree, dump);
        EXPECT_EQ(lines("dump").back().value("text", ""), caption) << button;
    }
}

TEST_F(Lifecycle, WithoutAnAdvertisingServiceWatchAnAdShowsOnlyThePrompt) {
    play_from_title();
    end_run();
    press(*end_screen().watch_ad_btn);
    frames(120);
    EXPECT_TRUE(end_screen().shown());
    EXPECT_EQ(end_screen().continue_lbl->text(), EndScreen::CONTINUE_AD_TEXT);
    EXPECT_FALSE(end_screen().watch_ad_btn->disabled());
    EXPECT_EQ(GAMESTATE->stats.times_seen_rewarded_ad, 0);
    EXPECT_TRUE(lines("advert").empty());
}

TEST_F(LifecycleWithAds, AnAdvertContinuesWithNoHeartTwiceARun) {
    play_from_title();
    for (int seen = 0; seen < 2; ++seen) {
        end_run();
        EXPECT_EQ(lines("end_screen").back()["ad_caption"],
                  "Watch an ad - " + std::to_string(seen) + "/2");
        press(*end_screen().watch_ad_btn);
        EXPECT_TRUE(end_screen().shown()) << "the advert plays first";
        ASSERT_TRUE(frames_until([&] { return !end_screen().shown(); }, 200));
        EXPECT_EQ(GAMESTATE->stats.times_seen_rewarded_ad, seen + 1);
        EXPECT_EQ(GAMESTATE->stats.extra_lives, 0);
        EXPECT_EQ(GAMESTATE->stats.bonus, 0);
        EXPECT_FALSE(hud().extra_lives->is_visible_in_tree()) << "no heart event came";
        ASSERT_TRUE(frames_until([&] { return !lines("redirect").empty() && holder(); }));
    }
    end_run();
    Json j = lines("end_screen").back();
    EXPECT_EQ(j["ad_caption"], "Watch an ad - 2/2");
    EXPECT_FALSE(j["ad_enabled"]);
    EXPECT_TRUE(j["heart_enabled"]);
    EXPECT_EQ(j["prompt"], EndScreen::CONTINUE_AD_TEXT);
    EXPECT_EQ(end_screen().watch_ad_btn->modulate(), ui_art::SPENT_RED);
}

TEST_F(Lifecycle, RetryReloadsThroughTheLoaderAndStartsAtTheSameDifficulty) {
    tree.set_current_scene(make_main_scene());
    frame();
    press(*scene()->canvas_title_screen->play_easy_btn);
    ASSERT_TRUE(frames_until([&] { return playing() && holder(); }));
    end_run();
    Handle<MainScene> old = scene()->handle<MainScene>();
    auto count_buttons = [&] {
        auto played = sounds();
        return std::count(played.begin(), played.end(), "button");
    };
    auto buttons = count_buttons();
    size_t tracks = music().size();
    press(*end_screen().retry_btn);
    for (TextureButton* b : {end_screen().home_btn, end_screen().retry_btn,
                             end_screen().watch_ad_btn, end_screen().bonus_heart_btn})
        EXPECT_TRUE(b->disabled());
    EXPECT_EQ(BG_LOAD->overlay_text(), LOAD_RETRY_TEXT);
    ASSERT_TRUE(frames_until([&] { return !old; }, 200));
    EXPECT_EQ(scene()->run_state(), MainScene::RunState::Reloading);
    EXPECT_FALSE(scene()->title_shown());
    ASSERT_TRUE(frames_until([&] { return playing(); }, 200));
    EXPECT_FALSE(BG_LOAD->overlay_shown());
    EXPECT_EQ(GAMESTATE->rules.selected_difficulty, DIFFICULTY::EASIER);
    frame(); // the music starts a frame after its call
    EXPECT_EQ(count_buttons(), buttons + 1) << "only the end screen's press";
    EXPECT_EQ(lines("loader").size(), 2u) << "no second hat-scene load";
    auto all = music();
    std::vector<std::string> after(all.begin() + static_cast<long>(tracks), all.end());
    EXPECT_EQ(after.size(), 1u);
    EXPECT_NE(after.at(0), "main_menu");
    // The done_bg_loading of the reload, then three frames, then the run.
    int handed = lines("done_bg_loading").back()["f"];
    EXPECT_EQ(lines("run_start").back()["f"].get<int>() - handed, 3);
}

TEST_F(Lifecycle, HomeGoesBackToAFreshTitleAndTheNextRunLoadsTheHatSceneAgain) {
    play_from_title();
    end_run();
    press(*end_screen().home_btn);
    frame();
    ASSERT_NE(scene()->canvas_title_screen, nullptr);
    EXPECT_TRUE(scene()->title_shown());
    EXPECT_EQ(music().back(), "main_menu");
    EXPECT_EQ(GAMESTATE->HAT, nullptr);
    EXPECT_TRUE(popup_texts(*GAMESTATE).empty());
    press(*scene()->canvas_title_screen->play_med_btn);
    ASSERT_TRUE(frames_until([&] { return playing(); }));
    EXPECT_EQ(lines("loader").size(), 2u);
    EXPECT_EQ(lines("loader").back()["text"], LOAD_HAT_TEXT);
}

// Whichever load fails, its popup is up and the player stands on a title that works.
TEST_F(Lifecycle, AFailedLoadShowsItsPopupAndLeavesAWorkingTitle) {
    enum class Way { FirstRun, Retry, Home };
    for (Way way : {Way::FirstRun, Way::Retry, Way::Home}) {
        register_env_scenes();
        if (way != Way::FirstRun) {
            play_from_title();
            end_run();
        } else {
            title();
        }
        break_asset(way == Way::FirstRun ? GameState::HAT_SCENE : GameState::MAIN_SCENE);
        if (way == Way::FirstRun) press(*scene()->canvas_title_screen->play_med_btn);
        if (way == Way::Retry) press(*end_screen().retry_btn);
        if (way == Way::Home) press(*end_screen().home_btn);
        ASSERT_TRUE(frames_until([&] { return !popup_texts(*GAMESTATE).empty(); }, 200));
        frames(2);
        EXPECT_EQ(popup_texts(*GAMESTATE), (std::vector<std::string>{LOAD_ERROR_TEXT}))
            << static_cast<int>(way);
        EXPECT_FALSE(BG_LOAD->overlay_shown());
        ASSERT_NE(scene()->canvas_title_screen, nullptr) << static_cast<int>(way);
        EXPECT_TRUE(scene()->title_shown());
        // The player taps the popup away and plays.
        register_env_scenes();
        tree.push_input({InputEvent::Type::TouchDown, {8, 712}, false}); // outside the window
        frame();
        EXPECT_TRUE(popup_texts(*GAMESTATE).empty());
        press(*scene()->canvas_title_screen->play_med_btn);
        ASSERT_TRUE(frames_until([&] { return playing(); })) << static_cast<int>(way);
        tree.set_current_scene(nullptr);
    }
}

// What a scene asset's loader decodes before its first build is every picture its builders show,
// and nothing else: for the main scene the wizard, the spell and the zaps; for the hat scene a hat
// of every row with every wand and each special, their effects, the HUD and the end screen.
TEST_F(Lifecycle, EachSceneAssetListsThePicturesItsBuildersLoad) {
    HatFxPools effects; // outlives the field, whose hats take their effects from it
    auto every_hat = [&effects](Node2D& field) {
        for (size_t key = 0; key < Hats::TYPES.size(); ++key) {
            SETTINGS->hats_equipped = {static_cast<int64_t>(key)};
            SETTINGS->wands_equipped = {static_cast<int64_t>(key % Hats::WAND_TYPES.size())};
            field.make_child<Hat>()->init_hat(effects, static_cast<int>(key), {});
        }
        for (SPECIAL_KIND special : {SPECIAL_KIND::HEART, SPECIAL_KIND::TOME})
            field.make_child<Hat>()->init_hat(effects, 0, {}, special);
    };
    struct Case {
        const char* scene;
        std::function<void(Node2D&)> build;
    } cases[] = {
        {GameState::MAIN_SCENE,
         [](Node2D& field) {
             field.make_child<Wizard>();
             field.make_child<Spell>();
             field.make_child<ZapFx>();
         }},
        {GameState::HAT_SCENE,
         [&every_hat](Node2D& field) {
             every_hat(field);
             field.make_child<Hud>();
             field.make_child<EndScreen>();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        io::resource_cache().clear();
        tree.set_current_scene(std::make_unique<Node2D>("field"));
        c.build(*static_cast<Node2D*>(tree.current_scene()));
        std::vector<std::string> listed = io::find_scene_asset(c.scene)->files;
        for (const std::string& p : listed)
            EXPECT_TRUE(io::resource_cache().contains(p)) << p << " is listed but not shown";
        std::sort(listed.begin(), listed.end());
        listed.erase(std::unique(listed.begin(), listed.end()), listed.end());
        EXPECT_EQ(io::resource_cache().size(), listed.size()) << "a picture shown is not listed";
        tree.set_current_scene(nullptr);
    }
}

struct Played {
    int status;
    std::vector<Json> lines;
};
Played play_cli(
    const std::string& flags,
    const std::function<void(const std::string&)>& prepare = [](const std::string&) {}) {
    test::TempDir dir;
    std::string data = dir.file("data");
    std::filesystem::create_directories(data);
    prepare(data);
    std::string trace = dir.file("trace.jsonl");
    int status =
        test::run_game("--headless --seed 4 --data-dir " + data + " --trace " + trace + " " + flags)
            .status;
    std::vector<Json> out;
    std::istringstream in(test::slurp(trace));
    for (std::string l; std::getline(in, l);)
        out.push_back(Json::parse(l));
    return {status, out};
}

size_t count(const std::vector<Json>& lines, const std::string& ev) {
    return std::count_if(lines.begin(), lines.end(), [&](const Json& j) { return j["ev"] == ev; });
}

TEST(LifecycleCli, StartRunSkipsTheTitleAsIfItsButtonWerePressed) {
    Played p = play_cli("--frames 120 --start-run --difficulty 0");
    ASSERT_EQ(p.status, 0);
    EXPECT_EQ(count(p.lines, "run_start"), 1u);
    for (const Json& j : p.lines) {
        EXPECT_FALSE(j["ev"] == "screen" && j["name"] == "title") << j.dump();
        EXPECT_FALSE(j["ev"] == "music" && j["name"] == "main_menu") << j.dump();
        if (j["ev"] == "run_start") {
            EXPECT_EQ(j["difficulty"], 0);
        }
    }
    EXPECT_TRUE(std::any_of(p.lines.begin(), p.lines.end(), [](const Json& j) {
        return j["ev"] == "sound" && j["name"] == "button" && j["f"] == 0;
    }));
}

TEST(LifecycleCli, TheBotTapsAStartUpErrorPopupAwayAndPlaysOn) {
    Played p = play_cli("--frames 100000 --autoplay=0 --runs 2", [](const std::string& data) {
        std::ofstream(data + "/settings.save") << "not a save file";
    });
    ASSERT_EQ(p.status, 0);
    EXPECT_GE(count(p.lines, "popup"), 2u) << "the damaged file and the first-time tip";
    EXPECT_EQ(count(p.lines, "popup_closed"), count(p.lines, "popup"));
    EXPECT_EQ(count(p.lines, "end_screen"), 2u);
}

// The lament is read over the end screen's dim, so the text dump holds it to the contrast
// minimum; the pause screen's veil covers it with the card.
TEST(LifecycleCli, TheTextDumpHoldsTheLamentOverTheEndScreenAndNotUnderThePause) {
    test::TempDir dir;
    std::string script = dir.file("input.txt");
    std::ofstream out(script);
    out << "60 press play_med_btn\n";
    for (int f = 200; f < 800; f += 97) // flung out of step with the hats: misses end the run
        out << f << " tap 100 650\n";
    out << "900 dump_texts\n905 focus_lost\n910 dump_texts\n";
    out.close();
    Played p = play_cli("--frames 911 --script " + script);
    ASSERT_EQ(p.status, 0);
    auto at = [&](int64_t frame, const std::string& node) {
        auto it = std::find_if(p.lines.begin(), p.lines.end(), [&](const Json& j) {
            return j["ev"] == "dump" && j["f"] == frame && j["node"] == node;
        });
        return it == p.lines.end() ? Json() : *it;
    };
    ASSERT_FALSE(at(900, "lost_msg_lbl").is_null()) << "the run has ended by frame 900";
    EXPECT_EQ(at(900, "lost_msg_lbl")["layer"], at(900, "curr_score")["layer"]);
    EXPECT_EQ(at(900, "lost_msg_lbl")["covered"], false);
    for (const char* node : {"lost_msg_lbl", "curr_score"})
        EXPECT_EQ(at(910, node)["covered"], true) << node;
    EXPECT_EQ(at(910, "paused_lbl")["covered"], false);
}

TEST(LifecycleCli, AScriptPressesThePlayButtonAndReadsTheHud) {
    test::TempDir dir;
    std::string script = dir.file("input.txt");
    std::ofstream(script) << "30 press play_med_btn\n"
                             "200 dump score_lbl\n";
    Played p = play_cli("--frames 201 --script " + script);
    ASSERT_EQ(p.status, 0);
    auto dump = std::find_if(p.lines.begin(), p.lines.end(),
                             [](const Json& j) { return j["ev"] == "dump"; });
    ASSERT_NE(dump, p.lines.end());
    EXPECT_EQ((*dump)["text"], "0");
    EXPECT_EQ((*dump)["visible"], true);
}

} // namespace
} // namespace vw::test_env
