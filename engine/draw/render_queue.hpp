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
    // One drawn upright at whole pixels, a texel to a pixel, counts as unscaled.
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

    // What is pushed next at `z` fills the canvas rectangle `min`..`max` with opaque pixels, so
    // what was queued under it (lower in the order, or earlier at the same place) need not be
    // drawn.
    void push_occluder(Vec2 min, Vec2 max, int z);
    // A flat black veil of opacity `alpha` at `z` over the whole canvas: what was queued under
    // it is drawn that much darker instead of being drawn over by another full-screen pass.
    void push_veil(float alpha, int z);
    // A black band across the canvas whose opacity runs in straight lines from one row to the
    // next (rows from the top down, each a height and an opacity), with none above the first row
    // or below the last. Over a covered canvas drop_hidden() cuts what was queued under it along
    // the rows and darkens that instead of blending the band over it, but for the stretch where
    // colours are added (Blend::Add) under it: there, and over the clear colour, it is drawn.
    struct VeilRow {
        float y;
        float alpha;
    };
    void push_graded_veil(const VeilRow* rows, uint32_t count, int z);
    // After sort(): darkens what lies under a veil, drops what lies wholly under an occluder and
    // cuts the large pictures that reach under one into the parts around it, so no pixel is
    // shaded only to be drawn over.
    void drop_hidden();

    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    const std::vector<DrawCommand>& commands() const { return commands_; }
    Color clear_color{0.04f, 0.03f, 0.09f, 1.0f};
    // The clear colour as it shows: every veil lies over it too.
    Color canvas_color() const {
        return {clear_color.r * clear_keep_, clear_color.g * clear_keep_,
                clear_color.b * clear_keep_, clear_color.a};
    }

  private:
    // A place in the draw order: commands before it lie under it.
    struct Place {
        int32_t sort_key;
        uint32_t first_index; // commands from here on at the same sort key lie above it
        bool covers(const DrawCommand& cmd) const {
            return sort_key > cmd.sort_key ||
                   (sort_key == cmd.sort_key && first_index > cmd.first_index);
        }
    };
    struct Occluder {
        Place place;
        float x0, y0, x1, y1;
        bool contains(float x, float y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
    };
    struct Veil {
        Place place;
        float keep; // the share of the colour left under it
    };
    struct GradedVeil {
        Place place;                      // its band's command starts there
        uint32_t first_row, row_count;    // in veil_rows_
        uint32_t band_vertex;             // the first of the band's, two a row
        bool folds = false;               // into what lies under it, but for drawn_x0..drawn_x1
        float drawn_x0 = 0, drawn_x1 = 0; // where its band is drawn as it is
    };

    void add_command(TextureData* tex, uint32_t first, uint32_t count, int z, Blend blend,
                     bool unscaled);
    int32_t sort_key(int z) const;
    Place place_here(int z);
    void darken(const DrawCommand& cmd);
    uint32_t keep_quad(const DrawCommand& cmd, uint32_t at);
    uint32_t keep_triangle(const DrawCommand& cmd, uint32_t at);
    bool is_quad(uint32_t at, uint32_t end) const;
    void cut_around(const Vertex (&quad)[4], const Occluder& o);
    void push_piece(const Vertex (&quad)[4], float x0, float y0, float x1, float y1);
    void plan(GradedVeil& g);
    bool folded_band(const DrawCommand& cmd) const;
    bool reaches(const int* tri, float top, float bottom) const;
    void grade(const GradedVeil& g, uint32_t first);
    void grade_quad(const GradedVeil& g, const Vertex (&quad)[4]);
    void grade_strips(const GradedVeil& g, const Vertex (&quad)[4], float x0, float x1, float y0,
                      float y1);
    void grade_triangle(const GradedVeil& g, const int* tri);
    void grade_piece(const GradedVeil& g, const Vertex* corners, int count);
    void keep_piece(const Vertex* corners, int count, const VeilRow* upper, const VeilRow* lower);

    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<DrawCommand> commands_;
    std::vector<Occluder> occluders_;
    std::vector<Veil> veils_;
    std::vector<GradedVeil> graded_;
    std::vector<VeilRow> veil_rows_;
    std::vector<int> kept_;    // the indices drop_hidden() keeps, swapped in when it is done
    std::vector<int> grading_; // one command's kept indices while a graded veil cuts them
    int layer_ = 0;
    bool canvas_covered_ = false;
    float clear_keep_ = 1.0f; // the share of the clear colour the veils leave
    bool sealed_ = false;     // the next command starts afresh: an occluder or veil lies between
};

// The whole of `tex` drawn over `size` at `offset`, as push_quad does, but over the box of its
// visible pixels only (see visible_box): clear margins cost the rasterizer as much as the rest.
void push_visible_picture(RenderQueue& q, TextureData* tex, const Transform2D& xform, Vec2 offset,
                          Vec2 size, const Color& c, int z);

} // namespace vw
