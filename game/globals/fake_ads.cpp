#include "game/globals/fake_ads.hpp"

#include "engine/core/trace.hpp"
#include "engine/draw/camera2d.hpp"
#include "engine/ui/backdrop.hpp"
#include "engine/ui/label.hpp"
#include "game/globals/layers.hpp"

namespace vw::game {

namespace {
constexpr const char* CURRENCY = "continue";
} // namespace

FakeAds::FakeAds() : AdService("fake_ads") {
    overlay_ = make_child<CanvasLayer>("fake_advert", layer_number(LAYER::ADVERT));
    overlay_->make_child<Backdrop>("backdrop", Color::from_hex("0b0b12"));
    auto* text = overlay_->make_child<Label>("text", "A short advert (stand-in)", FONT_HEADING);
    text->set_align(Align::Center);
    text->set_size({Camera2D::CANVAS_W, Camera2D::CANVAS_H});
    overlay_->set_visible(false);
}

void FakeAds::init(bool, AdReports& target) {
    target_ = &target;
}

void FakeAds::load_rewarded_video(const std::string&) {
    loaded_ = true;
    if (target_) target_->on_rewarded_video_loaded();
}

// Like a real service: nothing to show without a loaded video.
void FakeAds::show_rewarded_video() {
    if (!loaded_ || showing()) return;
    loaded_ = false;
    time_left_ = ADVERT_SECONDS;
    overlay_->set_visible(true);
    trace("advert").str("state", "shown");
}

void FakeAds::process(double dt) {
    if (!showing()) return;
    time_left_ -= dt;
    if (showing()) return;
    overlay_->set_visible(false);
    trace("advert").str("state", "rewarded");
    if (target_) target_->on_rewarded(CURRENCY, 1);
    trace("advert").str("state", "closed");
    if (target_) target_->on_rewarded_video_closed();
}

} // namespace vw::game
