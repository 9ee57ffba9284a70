#pragma once
#include <memory>
#include <string>

#include "engine/core/node.hpp"
#include "game/globals/services.hpp"

namespace vw::game {

// What an advertising service reports back to the target it was initialised with.
class AdReports {
  public:
    virtual ~AdReports() = default;
    virtual void on_rewarded_video_loaded() = 0;
    virtual void on_rewarded_video_failed_to_load() = 0;
    virtual void on_rewarded_video_closed() = 0;
    virtual void on_rewarded(const std::string& currency, double amount) = 0;
};

// The platform's advertising service, rewarded videos only. It lives in the tree (it may need
// the frame clock or a layer of its own), under MONETIZE_ADS.
class AdService : public Node {
  public:
    using Node::Node;
    virtual void init(bool real_ads, AdReports& target) = 0;
    virtual void load_rewarded_video(const std::string& unit_id) = 0;
    virtual void show_rewarded_video() = 0;
    // An advert covers the game.
    virtual bool showing() const = 0;
};

// MONETIZE_ADS: keeps a rewarded video loaded, shows it on request and continues the run when
// the reward is reported. Without a service (the desktop) every operation does nothing.
class MonetizeAds : public Node, public AdReports {
    ServiceSlot<MonetizeAds> slot_{MONETIZE_ADS, this};

  public:
    // Seconds before a failed load is tried again; it is retried for as long as it fails.
    static constexpr double RELOAD_RETRY = 15.0;

    explicit MonetizeAds(std::unique_ptr<AdService> service = nullptr);

    bool has_service() const { return service_ != nullptr; }
    AdService* service() const { return service_; }
    void load_rewarded_video();
    void show_ad_reward_vid();
    bool advert_showing() const { return service_ && service_->showing(); }

    void on_rewarded_video_loaded() override {}
    void on_rewarded_video_failed_to_load() override;
    void on_rewarded_video_closed() override { load_rewarded_video(); }
    void on_rewarded(const std::string& currency, double amount) override;

    const bool real_ads = true;
    const std::string ad_reward_vid_id;

  private:
    AdService* service_ = nullptr;
};

} // namespace vw::game
