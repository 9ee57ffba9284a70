#include <fstream>
#include <iostream>
#include <sstream>

#include "app/game_app.hpp"
#include "app/options.hpp"
#include "app/save_tool.hpp"
#include "app/script.hpp"
#include "game/placeholder_scene.hpp"

namespace {
bool load_script(const std::string& path, std::vector<vw::app::ScriptAction>& out) {
    if (path.empty()) return true;
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!in || !vw::app::parse_script(text.str(), out, error)) {
        std::cerr << "vortel-wizard: bad script " << path << ": "
                  << (error.empty() ? "cannot read it" : error) << "\n";
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv) {
    vw::app::Options opts;
    auto parsed = vw::app::parse_options(argc, argv, opts);
    if (parsed.kind == vw::app::ParseResult::Kind::Exit) return parsed.exit_code;
    if (!opts.save_tool_action.empty()) return vw::app::run_save_tool(opts);
    std::vector<vw::app::ScriptAction> script;
    if (!load_script(opts.script, script)) return 2;
    vw::app::GameApp app(opts);
    if (!app.init(std::move(script))) return 2;
    return app.run(vw::game::make_placeholder_scene);
}
