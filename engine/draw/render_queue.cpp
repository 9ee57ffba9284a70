#include "engine/draw/render_queue.hpp"

#include <algorithm>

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
} // namespace

void RenderQueue::clear() {
    vertices_.clear();
    indices_.clear();
    commands_.clear();
    occluders_.clear();
    veils_.clear();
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

void RenderQueue::drop_hidden() {
    if (occluders_.empty() && veils_.empty()) return;
    for (const Veil& v : veils_)
        clear_keep_ *= v.keep;
    kept_.clear();
    for (DrawCommand& cmd : commands_) {
        darken(cmd);
        auto first = static_cast<uint32_t>(kept_.size());
        uint32_t end = cmd.first_index + cmd.index_count;
        for (uint32_t at = cmd.first_index; at < end;)
            at += is_quad(at, end) ? keep_quad(cmd, at) : keep_triangle(cmd, at);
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
    for (int i = *lo; i <= *hi; ++i) {
        Vertex& v = vertices_[i];
        v.r = static_cast<uint8_t>(v.r * keep + 0.5f);
        v.g = static_cast<uint8_t>(v.g * keep + 0.5f);
        v.b = static_cast<uint8_t>(v.b * keep + 0.5f);
    }
}

// Six indices over four consecutive vertices, as push_quad lays them out.
bool RenderQueue::is_quad(uint32_t at, uint32_t end) const {
    if (end - at < 6) return false;
    const int* i = &indices_[at];
    return i[1] == i[0] + 1 && i[2] == i[0] + 2 && i[3] == i[0] && i[4] == i[0] + 2 &&
           i[5] == i[0] + 3;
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
