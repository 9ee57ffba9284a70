#include "engine/draw/render_queue.hpp"

#include <algorithm>

namespace vw {

void RenderQueue::clear() {
    vertices_.clear();
    indices_.clear();
    commands_.clear();
    layer_ = 0;
    canvas_covered_ = false;
}

void RenderQueue::add_command(TextureData* tex, uint32_t first, uint32_t count, int z, Blend blend,
                              bool unscaled) {
    int32_t key = layer_ * 8192 + std::clamp(z, -4096, 4095);
    if (!commands_.empty()) {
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

} // namespace vw
