/*
 * Passes rewarded-video requests to the advertising service and turns its reports into a reload, a
 * delayed retry or a continued run.
 */
#include "game/globals/monetize_ads.hpp"

#include "engine/core/scene_tree.hpp"
#include "game/globals/gamestate.hpp"
#include "game/globals/services.hpp"

namespace vw::game {

MonetizeAds::MonetizeAds(std::unique_ptr<AdService> service)
    : Node("MONETIZE_ADS"), ad_reward_vid_id(VW_AD_REWARD_VID_ID) {
    if (!service) return;
    // The tree takes ownership and service_ keeps a plain pointer. init() must come before the
    // first load, as it gives the service the target for its reports.
    service_ = add_child(std::move(service));
    service_->init(real_ads, *this);
    load_rewarded_video();
}

void MonetizeAds::load_rewarded_video() {
    if (service_) service_->load_rewarded_video(ad_reward_vid_id);
}

void MonetizeAds::show_ad_reward_vid() {
    if (service_) service_->show_rewarded_video();
}

void MonetizeAds::on_rewarded_video_failed_to_load() {
    if (tree()) tree()->wait_seconds(RELOAD_RETRY, this, [this] { load_rewarded_video(); });
}

// Currency and amount mean nothing here: one reward is one continue.
void MonetizeAds::on_rewarded(const std::string&, double) {
    if (service_ && GAMESTATE) GAMESTATE->continue_game_with_extra_life(true);
}

} // namespace vw::game
