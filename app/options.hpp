#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace vw::app {

struct Options {
    bool headless = false;
    std::optional<int64_t> frames;
    std::optional<uint64_t> seed;
    int difficulty = 1;
    bool start_run = false;
    std::optional<double> autoplay; // skill
    std::optional<int64_t> runs;
    std::string script;
    std::string trace;
    std::string data_dir;
    std::string version_url;
    bool fake_ads = false;
    std::string screenshot;
    std::optional<int64_t> at_frame;
    int64_t shots = 1; // consecutive frames from at_frame

    bool fullscreen = false;
    bool uncapped = false;
    std::string replay;           // "last", "best" or a file
    std::string save_tool_action; // "decrypt" or "encrypt"
    std::string save_tool_file;
};

struct ParseResult {
    enum class Kind { Run, Exit } kind = Kind::Run;
    int exit_code = 0;
};

// Parses argv; help, version and errors are printed here and end in Kind::Exit.
ParseResult parse_options(int argc, char** argv, Options& out);

} // namespace vw::app
