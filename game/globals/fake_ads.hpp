#pragma once
#include "game/globals/monetize_ads.hpp"

namespace vw {
class FadingBackdrop;
} // namespace vw

namespace vw::game {

// --fake-ads: a stand-in advertising service. A video is loaded at once; showing it covers the
// screen with a short advert, then reports the reward and the close, as a real service does.
class FakeAds : public AdService {
  public:
    static constexpr double ADVERT_SECONDS = 1.5;

    FakeAds();

    void init(bool real_ads, AdReports& target) override;
    void load_rewarded_video(const std::string& unit_id) override;
    void show_rewarded_video() override;
    bool showing() const override { return time_left_ > 0.0; }

  protected:
    void process(double dt) override;

  private:
    AdReports* target_ = nullptr;
    FadingBackdrop* backdrop_;
    bool loaded_ = false;
    double time_left_ = 0.0;
};

} // namespace vw::game
