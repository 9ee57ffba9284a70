#include "engine/draw/render_queue.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/draw/camera2d.hpp"

namespace vw {

namespace {
// Cutting a picture into the parts around an occluder pays only when it hides this much of it.
constexpr float MIN_CUT_AREA = 64.0f * 64.0f;

bool same_color(const Vertex& a, const Vertex& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// The four corners in push_quad's order, as an upright rectangle of one colour.
bool upright_and_flat(const Vertex (&v)[4]) {
    return v[0].y == v[1].y && v[1].x == v[2].x && v[2].y == v[3].y && v[3].x == v[0].x &&
           v[0].x != v[1].x && v[1].y != v[2].y && same_color(v[0], v[1]) &&
           same_color(v[0], v[2]) && same_color(v[0], v[3]);
}

// Six indices over four consecutive vertices, as push_quad lays them out.
bool quad_at(const int* i, size_t count) {
    return count >= 6 && i[1] == i[0] + 1 && i[2] == i[0] + 2 && i[3] == i[0] && i[4] == i[0] + 2 &&
           i[5] == i[0] + 3;
}

// Upright at whole pixels, one texel to each: sampled without filtering, it looks the same.
bool texel_per_pixel(const TextureData* tex, const Transform2D& xf, Vec2 offset, Vec2 size,
                     float u0, float v0, float u1, float v1) {
    if (!tex || xf.x != Vec2{1, 0} || xf.y != Vec2{0, 1}) return false;
    Vec2 at = xf.xform(offset);
    auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-4; };
    return whole(at.x) && whole(at.y) && std::abs(size.x - (u1 - u0) * tex->width) < 1e-3 &&
           std::abs(size.y - (v1 - v0) * tex->height) < 1e-3;
}

// A convex piece of a triangle as a graded veil cuts it: at most two corners more.
struct Piece {
    Vertex v[8];
    int n = 0;
};

enum class Axis { X, Y };

float along(const Vertex& v, Axis axis) {
    return axis == Axis::X ? v.x : v.y;
}

// Where the edge a..b crosses the line at `at` across the axis, with all that a vertex carries
// in step.
Vertex crossing(const Vertex& a, const Vertex& b, Axis axis, float at) {
    float t = (at - along(a, axis)) / (along(b, axis) - along(a, axis));
    auto mix = [t](uint8_t p, uint8_t q) {
        return static_cast<uint8_t>(p + (static_cast<float>(q) - p) * t + 0.5f);
    };
    Vertex c{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, mix(a.r, b.r),
             mix(a.g, b.g),         mix(a.b, b.b),         mix(a.a, b.a),
             a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t};
    (axis == Axis::X ? c.x : c.y) = at;
    return c;
}

// The parts of a convex piece before and after the line at `at` across the axis. The corners
// made on the line go to both, so the two parts meet without a seam.
void split(const Piece& in, Axis axis, float at, Piece& before, Piece& after) {
    before.n = after.n = 0;
    for (int k = 0; k < in.n; ++k) {
        const Vertex& a = in.v[k];
        const Vertex& b = in.v[(k + 1) % in.n];
        float pa = along(a, axis), pb = along(b, axis);
        if (pa <= at) before.v[before.n++] = a;
        if (pa >= at) after.v[after.n++] = a;
        if ((pa < at && pb > at) || (pa > at && pb < at)) {
            Vertex c = crossing(a, b, axis, at);
            before.v[before.n++] = c;
            after.v[after.n++] = c;
        }
    }
}

// The share of the colour a veil leaves at the height y between two of its rows.
float keep_between(const RenderQueue::VeilRow& upper, const RenderQueue::VeilRow& lower, float y) {
    if (lower.y <= upper.y) return 1.0f - upper.alpha;
    float t = (y - upper.y) / (lower.y - upper.y);
    return 1.0f - std::clamp(upper.alpha + (lower.alpha - upper.alpha) * t, 0.0f, 1.0f);
}

void darken_by(Vertex& v, float keep) {
    v.r = static_cast<uint8_t>(v.r * keep + 0.5f);
    v.g = static_cast<uint8_t>(v.g * keep + 0.5f);
    v.b = static_cast<uint8_t>(v.b * keep + 0.5f);
}
} // namespace

void RenderQueue::clear() {
    vertices_.clear();
    indices_.clear();
    commands_.clear();
    occluders_.clear();
    veils_.clear();
    graded_.clear();
    veil_rows_.clear();
    clear_keep_ = 1.0f;
    layer_ = 0;
    canvas_covered_ = false;
    sealed_ = false;
}

int32_t RenderQueue::sort_key(int z) const {
    return layer_ * 8192 + std::clamp(z, -4096, 4095);
}

void RenderQueue::add_command(TextureData* tex, uint32_t first, uint32_t count, int z, Blend blend,
                              bool unscaled) {
    int32_t key = sort_key(z);
    bool may_merge = !commands_.empty() && !sealed_;
    sealed_ = false;
    if (may_merge) {
        DrawCommand& last = commands_.back();
        if (last.texture == tex && last.sort_key == key && last.blend == blend &&
            last.unscaled == unscaled && last.first_index + last.index_count == first) {
            last.index_count += count;
            return;
        }
    }
    commands_.push_back({tex, first, count, key, blend, unscaled});
}

void RenderQueue::push_quad(TextureData* tex, const Transform2D& xf, Vec2 offset, Vec2 size,
                            float u0, float v0, float u1, float v1, const Color& c, int z,
                            Blend blend, bool unscaled) {
    auto base = static_cast<int>(vertices_.size());
    uint8_t r = color_byte(c.r), g = color_byte(c.g), b = color_byte(c.b), a = color_byte(c.a);
    const Vec2 corners[4] = {offset, offset + Vec2{size.x, 0}, offset + size,
                             offset + Vec2{0, size.y}};
    const float us[4] = {u0, u1, u1, u0};
    const float vs[4] = {v0, v0, v1, v1};
    for (int i = 0; i < 4; ++i) {
        Vec2 p = xf.xform(corners[i]);
        vertices_.push_back(
            {static_cast<float>(p.x), static_cast<float>(p.y), r, g, b, a, us[i], vs[i]});
    }
    auto first = static_cast<uint32_t>(indices_.size());
    for (int i : {0, 1, 2, 0, 2, 3})
        indices_.push_back(base + i);
    unscaled = unscaled || texel_per_pixel(tex, xf, offset, size, u0, v0, u1, v1);
    add_command(tex, first, 6, z, blend, unscaled);
}

void RenderQueue::push_triangles(TextureData* tex, const Vertex* verts, uint32_t nverts,
                                 const int* idx, uint32_t nidx, int z, Blend blend) {
    auto base = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), verts, verts + nverts);
    auto first = static_cast<uint32_t>(indices_.size());
    for (uint32_t i = 0; i < nidx; ++i)
        indices_.push_back(base + idx[i]);
    add_command(tex, first, nidx, z, blend, false);
}

// Insertion sort: stable, allocation-free and linear on the usual, nearly sorted list.
void RenderQueue::sort() {
    for (size_t i = 1; i < commands_.size(); ++i) {
        DrawCommand cmd = commands_[i];
        size_t j = i;
        while (j > 0 && commands_[j - 1].sort_key > cmd.sort_key) {
            commands_[j] = commands_[j - 1];
            --j;
        }
        commands_[j] = cmd;
    }
}

RenderQueue::Place RenderQueue::place_here(int z) {
    sealed_ = true;
    return {sort_key(z), static_cast<uint32_t>(indices_.size())};
}

void RenderQueue::push_occluder(Vec2 min, Vec2 max, int z) {
    occluders_.push_back({place_here(z), static_cast<float>(min.x), static_cast<float>(min.y),
                          static_cast<float>(max.x), static_cast<float>(max.y)});
}

void RenderQueue::push_veil(float alpha, int z) {
    veils_.push_back({place_here(z), 1.0f - std::clamp(alpha, 0.0f, 1.0f)});
}

// The band is queued as it looks, and drop_hidden() folds it into what lies under it when it can.
void RenderQueue::push_graded_veil(const VeilRow* rows, uint32_t count, int z) {
    if (count < 2) return;
    Place place = place_here(z);
    auto base = static_cast<uint32_t>(vertices_.size());
    auto w = static_cast<float>(Camera2D::CANVAS_W);
    for (uint32_t r = 0; r < count; ++r)
        for (float x : {0.0f, w})
            vertices_.push_back({x, rows[r].y, 0, 0, 0, color_byte(rows[r].alpha), 0, 0});
    for (uint32_t r = 0; r + 1 < count; ++r)
        for (uint32_t i : {0u, 1u, 3u, 0u, 3u, 2u})
            indices_.push_back(static_cast<int>(base + r * 2 + i));
    add_command(white_texture().get(), place.first_index, (count - 1) * 6, z, Blend::Alpha, false);
    sealed_ = true; // what comes next is no part of the band
    graded_.push_back({place, static_cast<uint32_t>(veil_rows_.size()), count, base});
    veil_rows_.insert(veil_rows_.end(), rows, rows + count);
}

void RenderQueue::drop_hidden() {
    if (occluders_.empty() && veils_.empty() && graded_.empty()) return;
    for (GradedVeil& g : graded_)
        plan(g);
    for (const Veil& v : veils_)
        clear_keep_ *= v.keep;
    kept_.clear();
    for (DrawCommand& cmd : commands_) {
        darken(cmd);
        auto first = static_cast<uint32_t>(kept_.size());
        uint32_t end = cmd.first_index + cmd.index_count;
        // Places are compared with the indices where they were pushed, so before they move.
        if (!folded_band(cmd)) {
            for (uint32_t at = cmd.first_index; at < end;)
                at += is_quad(at, end) ? keep_quad(cmd, at) : keep_triangle(cmd, at);
            for (const GradedVeil& g : graded_)
                if (g.folds && g.place.covers(cmd)) grade(g, first);
        }
        cmd.first_index = first;
        cmd.index_count = static_cast<uint32_t>(kept_.size()) - first;
    }
    indices_.swap(kept_);
    commands_.erase(std::remove_if(commands_.begin(), commands_.end(),
                                   [](const DrawCommand& c) { return c.index_count == 0; }),
                    commands_.end());
}

// Black at some opacity over a colour c leaves c * (1 - opacity), blended or not, so the veil
// folds into the colours of the vertices under it. Each command owns a run of vertices.
void RenderQueue::darken(const DrawCommand& cmd) {
    float keep = 1.0f;
    for (const Veil& v : veils_)
        if (v.place.covers(cmd)) keep *= v.keep;
    if (keep >= 1.0f || cmd.index_count == 0) return;
    auto first = indices_.begin() + cmd.first_index;
    auto [lo, hi] = std::minmax_element(first, first + cmd.index_count);
    for (int i = *lo; i <= *hi; ++i)
        darken_by(vertices_[i], keep);
}

// A graded veil folds over a covered canvas. Colours added to what is under them are the
// exception: black over them darkens their sum, which the rasterizer caps at white, whereas
// darkened one by one they could sum to more. Across the stretch of whole pixels where such
// colours reach under the band, the band is drawn as it is and nothing under it darkened.
void RenderQueue::plan(GradedVeil& g) {
    g.folds = canvas_covered_;
    g.drawn_x0 = g.drawn_x1 = 0;
    if (!g.folds) return;
    float top = veil_rows_[g.first_row].y, bottom = veil_rows_[g.first_row + g.row_count - 1].y;
    float x0 = std::numeric_limits<float>::max(), x1 = std::numeric_limits<float>::lowest();
    for (const DrawCommand& cmd : commands_) {
        if (cmd.blend != Blend::Add || !g.place.covers(cmd)) continue;
        for (uint32_t k = cmd.first_index; k < cmd.first_index + cmd.index_count; k += 3) {
            const int* tri = &indices_[k];
            if (!reaches(tri, top, bottom)) continue;
            for (int c = 0; c < 3; ++c) {
                x0 = std::min(x0, vertices_[tri[c]].x);
                x1 = std::max(x1, vertices_[tri[c]].x);
            }
        }
    }
    if (x0 > x1) return;
    auto w = static_cast<float>(Camera2D::CANVAS_W);
    g.drawn_x0 = std::clamp(std::floor(x0), 0.0f, w);
    g.drawn_x1 = std::clamp(std::ceil(x1), 0.0f, w);
    for (uint32_t r = 0; r < g.row_count; ++r) {
        vertices_[g.band_vertex + r * 2].x = g.drawn_x0;
        vertices_[g.band_vertex + r * 2 + 1].x = g.drawn_x1;
    }
}

bool RenderQueue::folded_band(const DrawCommand& cmd) const {
    for (const GradedVeil& g : graded_)
        if (g.folds && g.drawn_x0 >= g.drawn_x1 && cmd.sort_key == g.place.sort_key &&
            cmd.first_index == g.place.first_index)
            return true;
    return false;
}

// Whether the triangle's heights overlap top..bottom.
bool RenderQueue::reaches(const int* tri, float top, float bottom) const {
    const Vertex &a = vertices_[tri[0]], &b = vertices_[tri[1]], &c = vertices_[tri[2]];
    return std::max({a.y, b.y, c.y}) > top && std::min({a.y, b.y, c.y}) < bottom;
}

// Black whose opacity runs straight between two rows leaves each colour under it times a share
// that runs straight too, as vertex colours do across a triangle: cut along the rows, each piece
// drawn with its corners darkened looks as the veil blended over it did.
void RenderQueue::grade(const GradedVeil& g, uint32_t first) {
    float top = veil_rows_[g.first_row].y, bottom = veil_rows_[g.first_row + g.row_count - 1].y;
    grading_.assign(kept_.begin() + first, kept_.end());
    kept_.resize(first);
    for (size_t k = 0; k + 2 < grading_.size();) {
        const int* i = &grading_[k];
        if (quad_at(i, grading_.size() - k)) {
            const Vertex corners[4] = {vertices_[i[0]], vertices_[i[1]], vertices_[i[2]],
                                       vertices_[i[5]]};
            if (upright_and_flat(corners) &&
                (reaches(i, top, bottom) || reaches(i + 3, top, bottom))) {
                grade_quad(g, corners);
                k += 6;
                continue;
            }
        }
        if (reaches(i, top, bottom))
            grade_triangle(g, i);
        else
            kept_.insert(kept_.end(), i, i + 3);
        k += 3;
    }
}

// An upright rectangle of one colour is cut into upright strips, as an occluder cuts one: their
// corners stay where the rectangle's edges are, which the software renderer draws exactly.
void RenderQueue::grade_quad(const GradedVeil& g, const Vertex (&quad)[4]) {
    float x0 = std::min(quad[0].x, quad[1].x), x1 = std::max(quad[0].x, quad[1].x);
    float y0 = std::min(quad[1].y, quad[2].y), y1 = std::max(quad[1].y, quad[2].y);
    float d0 = std::clamp(g.drawn_x0, x0, x1), d1 = std::clamp(g.drawn_x1, x0, x1);
    if (d0 >= d1) return grade_strips(g, quad, x0, x1, y0, y1);
    grade_strips(g, quad, x0, d0, y0, y1);
    push_piece(quad, d0, y0, d1, y1);
    grade_strips(g, quad, d1, x1, y0, y1);
}

// The part x0..x1 of an upright quad, in strips between the rows, each darkened.
void RenderQueue::grade_strips(const GradedVeil& g, const Vertex (&quad)[4], float x0, float x1,
                               float y0, float y1) {
    if (x0 >= x1) return;
    const VeilRow* rows = &veil_rows_[g.first_row];
    float at = y0;
    for (uint32_t r = 0; r <= g.row_count && at < y1; ++r) {
        float end = r < g.row_count ? std::min(rows[r].y, y1) : y1;
        if (end <= at) continue;
        push_piece(quad, x0, at, x1, end);
        if (r > 0 && r < g.row_count) {
            Vertex* piece = &vertices_[vertices_.size() - 4];
            for (int k = 0; k < 4; ++k)
                darken_by(piece[k], keep_between(rows[r - 1], rows[r], piece[k].y));
        }
        at = end;
    }
}

void RenderQueue::grade_triangle(const GradedVeil& g, const int* tri) {
    Piece whole;
    whole.n = 3;
    for (int k = 0; k < 3; ++k)
        whole.v[k] = vertices_[tri[k]];
    if (g.drawn_x0 >= g.drawn_x1) return grade_piece(g, whole.v, whole.n);
    Piece left, rest, drawn, right;
    split(whole, Axis::X, g.drawn_x0, left, rest);
    split(rest, Axis::X, g.drawn_x1, drawn, right);
    grade_piece(g, left.v, left.n);
    keep_piece(drawn.v, drawn.n, nullptr, nullptr);
    grade_piece(g, right.v, right.n);
}

// A convex piece cut between the rows, each part darkened.
void RenderQueue::grade_piece(const GradedVeil& g, const Vertex* corners, int count) {
    const VeilRow* rows = &veil_rows_[g.first_row];
    Piece rest, above, below;
    rest.n = count;
    std::copy(corners, corners + count, rest.v);
    for (uint32_t r = 0; r < g.row_count && rest.n >= 3; ++r) {
        split(rest, Axis::Y, rows[r].y, above, below);
        keep_piece(above.v, above.n, r > 0 ? &rows[r - 1] : nullptr, r > 0 ? &rows[r] : nullptr);
        rest = below;
    }
    keep_piece(rest.v, rest.n, nullptr, nullptr);
}

// A piece between the rows `upper` and `lower` (none: outside the veil), darkened and kept.
void RenderQueue::keep_piece(const Vertex* corners, int count, const VeilRow* upper,
                             const VeilRow* lower) {
    if (count < 3) return;
    auto base = static_cast<int>(vertices_.size());
    for (int k = 0; k < count; ++k) {
        Vertex v = corners[k];
        if (upper) darken_by(v, keep_between(*upper, *lower, v.y));
        vertices_.push_back(v);
    }
    for (int k = 1; k + 1 < count; ++k)
        for (int i : {0, k, k + 1})
            kept_.push_back(base + i);
}

bool RenderQueue::is_quad(uint32_t at, uint32_t end) const {
    return quad_at(&indices_[at], end - at);
}

uint32_t RenderQueue::keep_triangle(const DrawCommand& cmd, uint32_t at) {
    const int* i = &indices_[at];
    for (const Occluder& o : occluders_) {
        if (!o.place.covers(cmd)) continue;
        bool inside = true;
        for (int k = 0; k < 3 && inside; ++k)
            inside = o.contains(vertices_[i[k]].x, vertices_[i[k]].y);
        if (inside) return 3;
    }
    kept_.insert(kept_.end(), i, i + 3);
    return 3;
}

uint32_t RenderQueue::keep_quad(const DrawCommand& cmd, uint32_t at) {
    const int base = indices_[at];
    // A copy: cutting adds vertices, which may move the array.
    const Vertex quad[4] = {vertices_[base], vertices_[base + 1], vertices_[base + 2],
                            vertices_[base + 3]};
    const Occluder* cut = nullptr;
    for (const Occluder& o : occluders_) {
        if (!o.place.covers(cmd)) continue;
        bool inside = true;
        for (const Vertex& v : quad)
            inside = inside && o.contains(v.x, v.y);
        if (inside) return 6;
        if (!cut && upright_and_flat(quad)) {
            float w = std::min(std::max(quad[0].x, quad[1].x), o.x1) -
                      std::max(std::min(quad[0].x, quad[1].x), o.x0);
            float h = std::min(std::max(quad[1].y, quad[2].y), o.y1) -
                      std::max(std::min(quad[1].y, quad[2].y), o.y0);
            if (w > 0 && h > 0 && w * h >= MIN_CUT_AREA) cut = &o;
        }
    }
    if (cut)
        cut_around(quad, *cut);
    else
        kept_.insert(kept_.end(), &indices_[at], &indices_[at] + 6);
    return 6;
}

// The bands above and below the occluder across the whole quad, then left and right of it.
void RenderQueue::cut_around(const Vertex (&quad)[4], const Occluder& o) {
    float x0 = std::min(quad[0].x, quad[1].x), x1 = std::max(quad[0].x, quad[1].x);
    float y0 = std::min(quad[1].y, quad[2].y), y1 = std::max(quad[1].y, quad[2].y);
    float top = std::max(y0, o.y0), bottom = std::min(y1, o.y1);
    if (top > y0) push_piece(quad, x0, y0, x1, top);
    if (bottom < y1) push_piece(quad, x0, bottom, x1, y1);
    if (o.x0 > x0) push_piece(quad, x0, top, o.x0, bottom);
    if (o.x1 < x1) push_piece(quad, o.x1, top, x1, bottom);
}

// Part of an upright quad, its texture coordinates following x and y as the quad's do.
void RenderQueue::push_piece(const Vertex (&quad)[4], float x0, float y0, float x1, float y1) {
    const Vertex& a = quad[0];
    float du = (quad[1].u - a.u) / (quad[1].x - a.x);
    float dv = (quad[2].v - quad[1].v) / (quad[2].y - quad[1].y);
    auto corner = [&](float x, float y) {
        Vertex v = a;
        v.x = x;
        v.y = y;
        v.u = a.u + (x - a.x) * du;
        v.v = a.v + (y - a.y) * dv;
        return v;
    };
    auto base = static_cast<int>(vertices_.size());
    for (Vertex v : {corner(x0, y0), corner(x1, y0), corner(x1, y1), corner(x0, y1)})
        vertices_.push_back(v);
    for (int i : {0, 1, 2, 0, 2, 3})
        kept_.push_back(base + i);
}

void push_visible_picture(RenderQueue& q, TextureData* tex, const Transform2D& xform, Vec2 offset,
                          Vec2 size, const Color& c, int z) {
    const PixelRect* box = visible_box(*tex);
    if (!box) return q.push_quad(tex, xform, offset, size, 0, 0, 1, 1, c, z);
    if (box->w <= 0 || box->h <= 0) return;
    double tw = tex->width, th = tex->height;
    Vec2 scale{size.x / tw, size.y / th};
    q.push_quad(tex, xform, offset + Vec2{box->x * scale.x, box->y * scale.y},
                {box->w * scale.x, box->h * scale.y}, static_cast<float>(box->x / tw),
                static_cast<float>(box->y / th), static_cast<float>((box->x + box->w) / tw),
                static_cast<float>((box->y + box->h) / th), c, z);
}

} // namespace vw
