#pragma once
#include <string>
#include <string_view>

#include "engine/draw/canvas_item.hpp"
#include "engine/ui/popup.hpp"

namespace vw::game {

inline constexpr const char* POPUP_ERROR_SCENE = "Globals/pop_gs_error";
inline constexpr const char* POPUP_NOTIF_SCENE = "Globals/pop_gs_notif";
inline constexpr const char* POPUP_HINT = "Tap anywhere outside this window to dismiss it";
// Where the notice window's top edge sits; errors are centred instead.
inline constexpr double NOTIF_Y = 150.0;

// A message window on its own layer. A tap outside hides the window, which frees the popup at
// the end of that frame; nothing else closes it.
class MessagePopup : public CanvasLayer {
  public:
    std::string errtxt;

    Popup* window() const { return window_; }
    void del_self() { queue_free(); }
    void describe(TraceLine& line) const override;

  protected:
    // The node takes the last part of its scene's name.
    MessagePopup(std::string_view scene, const char* kind);
    void ready() override;
    // Fills the window and shows it at its size.
    virtual void show_message() = 0;
    virtual int line_count() const = 0;

  private:
    const char* kind_;
    Popup* window_;
};

// A failure: the message above the hint, the window just big enough for both, centred.
class ErrorPopup : public MessagePopup {
  public:
    ErrorPopup() : MessagePopup(POPUP_ERROR_SCENE, "error") {}

  protected:
    void show_message() override;
    int line_count() const override;
};

// A notice: one rich-text box, the window as wide as the message set on one line and one line
// high for each of `nmbr_of_lines` plus one for the hint.
class NotifPopup : public MessagePopup {
  public:
    NotifPopup() : MessagePopup(POPUP_NOTIF_SCENE, "notif") {}
    int nmbr_of_lines = 1;
    // The window's top edge on the canvas.
    double top = NOTIF_Y;
    // Beyond this a window would leave the screen.
    static constexpr int MAX_LINES = 12;

  protected:
    void show_message() override;
    int line_count() const override;
};

// The one way a failure or a notice reaches the player: a popup under GAMESTATE, which outlives
// every scene. Without GAMESTATE (a service tested alone) nothing is shown.
void s_error(const std::string& errtxt);
// `top` places a notice clear of what a screen shows in the usual place (the wardrobe's tabs).
void s_notif(const std::string& notiftxt, int lines = 1, double top = NOTIF_Y);

} // namespace vw::game
