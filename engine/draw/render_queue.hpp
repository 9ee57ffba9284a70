#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/draw/texture.hpp"

namespace vw {

// Opaque: the picture replaces what is below it, for backdrops that cover everything.
enum class Blend : uint8_t { Alpha, Add, Opaque };

// A colour channel in 0..1 as the byte a vertex carries.
inline uint8_t color_byte(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Laid out like SDL_Vertex so the SDL backend hands the array over as it is.
struct Vertex {
    float x, y;
    uint8_t r, g, b, a;
    float u, v;
};

struct DrawCommand {
    TextureData* texture;
    uint32_t first_index;
    uint32_t index_count;
    int32_t sort_key;
    Blend blend;
    // One texel to one canvas pixel: a canvas shown unscaled samples it without filtering.
    bool unscaled;
};

// The frame's draw list. Vectors keep their capacity across frames, so a steady frame draws
// without allocating.
class RenderQueue {
  public:
    void clear();
    void set_layer(int layer) { layer_ = layer; }
    int layer() const { return layer_; }

    // A textured quad: the rectangle `src` (pixels) of the texture drawn over `size` at `xform`.
    void push_quad(TextureData* tex, const Transform2D& xform, Vec2 offset, Vec2 size, float u0,
                   float v0, float u1, float v1, const Color& c, int z, Blend blend = Blend::Alpha,
                   bool unscaled = false);
    // Triangles in canvas space; indices are relative to this call's vertices.
    void push_triangles(TextureData* tex, const Vertex* verts, uint32_t nverts, const int* indices,
                        uint32_t nindices, int z, Blend blend = Blend::Alpha);

    // Orders commands by layer and z, keeping tree order among equals.
    void sort();

    // An opaque picture over the whole canvas is queued: the clear colour would never show.
    void cover_canvas() { canvas_covered_ = true; }
    bool canvas_covered() const { return canvas_covered_; }

    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    const std::vector<DrawCommand>& commands() const { return commands_; }
    Color clear_color{0.04f, 0.03f, 0.09f, 1.0f};

  private:
    void add_command(TextureData* tex, uint32_t first, uint32_t count, int z, Blend blend,
                     bool unscaled);

    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<DrawCommand> commands_;
    int layer_ = 0;
    bool canvas_covered_ = false;
};

} // namespace vw
