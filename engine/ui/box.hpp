#pragma once
#include "engine/ui/control.hpp"

namespace vw {

// Lays its visible child controls out in a row (HBox) or a column (VBox), centred across, with
// `separation` between them; its minimum size holds them all. Call fit() after adding children.
class BoxContainer : public Control {
  public:
    BoxContainer(std::string name, bool vertical, double separation)
        : Control(std::move(name)), vertical_(vertical), separation_(separation) {}

    void fit();
    Vec2 min_size() const override;

  protected:
    void ready() override { fit(); }

  private:
    bool vertical_;
    double separation_;
};

class HBox : public BoxContainer {
  public:
    explicit HBox(std::string name = "HBox", double separation = 16.0)
        : BoxContainer(std::move(name), false, separation) {}
};

class VBox : public BoxContainer {
  public:
    explicit VBox(std::string name = "VBox", double separation = 8.0)
        : BoxContainer(std::move(name), true, separation) {}
};

} // namespace vw
