#include "game/globals/fake_ads.hpp"

#include "engine/core/trace.hpp"
#include "engine/draw/camera2d.hpp"
#include "engine/ui/fading_backdrop.hpp"
#include "engine/ui/label.hpp"
#include "game/globals/layers.hpp"

namespace vw::game {

namespace {
constexpr const char* CURRENCY = "continue";
// The advert comes and goes as a real one would, over a few frames rather than in one.
constexpr double FADE_TIME = 0.25;
} // namespace

FakeAds::FakeAds() : AdService("fake_ads") {
    auto* layer = make_child<CanvasLayer>("fake_advert", layer_number(LAYER::ADVERT));
    backdrop_ = layer->make_child<FadingBackdrop>("backdrop", Color::from_hex("0b0b12"), FADE_TIME);
    auto* text = backdrop_->make_child<Label>("text", "A short advert (stand-in)", FONT_HEADING);
    text->set_align(Align::Center);
    text->set_size({Camera2D::CANVAS_W, Camera2D::CANVAS_H});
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
    backdrop_->fade_in();
    trace("advert").str("state", "shown");
}

void FakeAds::process(double dt) {
    if (!showing()) return;
    time_left_ -= dt;
    if (showing()) return;
    backdrop_->fade_out();
    trace("advert").str("state", "rewarded");
    if (target_) target_->on_rewarded(CURRENCY, 1);
    trace("advert").str("state", "closed");
    if (target_) target_->on_rewarded_video_closed();
}

} // namespace vw::game
