/*
 * Declares the command line to CLI11 with most options bound straight to fields of Options, parses
 * it, then settles by hand what CLI11 cannot express: the optional skill of --autoplay and the two
 * words of --save-tool. Whatever ends the program here, be it help, version or an error, is
 * printed on the spot and returned as Kind::Exit with its status.
 */
#include "app/options.hpp"

#include <CLI/CLI.hpp>
#include <cstdio>

#include "game/globals/settings.hpp"

namespace vw::app {

namespace {
// CLI11 prints multi-line errors; the contract is one clear line and status 2.
constexpr double DEFAULT_SKILL = 0.9;

int fail(const std::string& what) {
    std::fprintf(stderr, "vortel-wizard: %s (try --help)\n", what.c_str());
    return 2;
}
} // namespace

ParseResult parse_options(int argc, char** argv, Options& o) {
    CLI::App cli{"Vortel Wizard: fling the spell from hat to hat.", "vortel-wizard"};
    cli.set_version_flag("--version",
                         std::string("Vortel Wizard ") + game::Settings::GAME_VERSION_INFO);
    cli.add_flag("--headless", o.headless, "No window and no sound device; a virtual 60 fps clock");
    // Bound to an optional, so a flag left out stays distinct from one given as 0.
    cli.add_option("--frames", o.frames, "Quit after N frames")->check(CLI::NonNegativeNumber);
    cli.add_option("--seed", o.seed, "Every reseed of the gameplay generator is deterministic");
    cli.add_option("--difficulty", o.difficulty, "0 Easier, 1 Normal, 2 Harder (bot, --start-run)")
        ->check(CLI::Range(0, 2));
    cli.add_flag("--start-run", o.start_run, "Skip the title: start a run at --difficulty");
    // A bare --autoplay leaves an empty value here, which CLI11 would read as 0.
    std::vector<std::string> skill;
    auto* autoplay = cli.add_option("--autoplay", skill, "A bot plays; SKILL 0..1 (default 0.9)")
                         ->expected(0, 1);
    cli.add_option("--runs", o.runs, "With --autoplay: quit when K runs have ended")
        ->check(CLI::PositiveNumber)
        ->needs(autoplay);
    cli.add_option("--script", o.script, "Timed input, one action a line")
        ->check(CLI::ExistingFile);
    cli.add_option("--trace", o.trace,
                   "JSON Lines trace of everything that happens ('-' = stdout)");
    cli.add_option("--data-dir", o.data_dir, "The user data directory");
    // Has to be set before the option is added: capture_default_str() takes the value as it is at
    // that moment for the help text.
    o.version_url = VW_VERSION_URL;
    cli.add_option("--version-url", o.version_url, "The version-info page")->capture_default_str();
    cli.add_flag("--fake-ads", o.fake_ads, "A stand-in advertising service that rewards at once");
    auto* shot = cli.add_option("--screenshot", o.screenshot, "Write a PNG of frame --at-frame");
    auto* at = cli.add_option("--at-frame", o.at_frame, "The frame of --screenshot")
                   ->check(CLI::NonNegativeNumber);
    // Each needs the other, so either one alone is an error.
    shot->needs(at);
    at->needs(shot);
    // With --at-frame 100 and --shots 3, GameApp::step saves frames 100, 101 and 102.
    cli.add_option("--shots", o.shots,
                   "With --screenshot: this many frames from --at-frame, FILE-FRAME.png each")
        ->check(CLI::PositiveNumber)
        ->needs(shot);
    auto* full = cli.add_flag("--fullscreen", o.fullscreen, "Fullscreen window");
    // Not passed on: a false o.fullscreen already means a window. The flag is there to be accepted
    // and to clash with --fullscreen.
    bool windowed = false;
    cli.add_flag("--windowed", windowed, "Windowed (the default)")->excludes(full);
    cli.add_flag("--uncapped", o.uncapped, "No vsync and no frame cap (benchmarks)");
    // A recording carries its whole session; only how it is shown is chosen here.
    cli.add_option("--replay", o.replay,
                   "last | best (of --difficulty) | FILE: play a recorded run")
        ->excludes("--seed", "--start-run", "--autoplay", "--runs", "--script", "--fake-ads");
    std::vector<std::string> tool;
    cli.add_option("--save-tool", tool,
                   "decrypt NAME | encrypt NAME: a save file of the user data directory")
        ->expected(2);
    // CLI11 reports help and version as exceptions derived from ParseError, so their handlers must
    // come first, or both would end as errors with status 2.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::fputs(cli.help().c_str(), stdout);
        return {ParseResult::Kind::Exit, 0};
    } catch (const CLI::CallForVersion&) {
        std::printf("%s\n", cli.version().c_str());
        return {ParseResult::Kind::Exit, 0};
    } catch (const CLI::ParseError& e) {
        return {ParseResult::Kind::Exit, fail(e.what())};
    }
    // The count tells a bare --autoplay, which gets 0.9, from none at all, which leaves o.autoplay
    // empty. An explicit 0 is kept as skill 0.
    if (autoplay->count() > 0) {
        o.autoplay = DEFAULT_SKILL;
        if (!skill.empty() && !skill.front().empty()) {
            double v = -1;
            // Written as a negated range so that NaN, which fails every comparison, is refused
            // too.
            if (!CLI::detail::lexical_cast(skill.front(), v) || !(v >= 0.0 && v <= 1.0))
                return {ParseResult::Kind::Exit,
                        fail("--autoplay: SKILL must be a number in 0..1")};
            o.autoplay = v;
        }
    }
    // expected(2) has made sure of two words whenever there are any, so tool[1] exists.
    if (!tool.empty()) {
        if (tool[0] != "decrypt" && tool[0] != "encrypt")
            return {ParseResult::Kind::Exit, fail("--save-tool takes decrypt or encrypt")};
        o.save_tool_action = tool[0];
        o.save_tool_file = tool[1];
    }
    return {};
}

} // namespace vw::app
