/*
 * Gathers draws that differ only in their matrix and a few floats into runs, and feeds each copy's
 * values to the vertex shader. Group forms the runs through Compatible, and ValuesOf turns an item
 * into the record that InstanceBuffer::Bind uploads and describes to GL. Unbind belongs after the
 * draw, while the same vertex array is still bound.
 */
#include "engine/render/instanced_draw.h"

#include <algorithm>
#include <cstddef>

#include <epoxy/gl.h>

#include "engine/render/gl_state.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/shader_source.h"

namespace engine {

namespace {

bool Instanced(const ShaderSource& source, const std::string& name) {
    return std::find(source.instanced.begin(), source.instanced.end(), name) != source.instanced.end();
}

// A colour set on the material wins over a vector of the same name; the shader's default serves
// when neither is set or there is no material.
Vec4 VectorOf(const Material* material, const ShaderProperty& p) {
    if (material) {
        if (auto c = material->colors.find(p.name); c != material->colors.end()) return c->second.ToVec4();
        if (auto v = material->vectors.find(p.name); v != material->vectors.end()) return v->second;
    }
    return p.defaultValue;
}

// The values a single draw would send as uniforms, every one but the instanced floats.
bool SameSharedValues(const ShaderSource& source, const Material* a, const Material* b) {
    if (a == b) return true;
    for (const ShaderProperty& p : source.properties) {
        switch (p.type) {
            case ShaderPropertyType::Float:
                // These may differ within a run, as each copy carries its own.
                if (Instanced(source, p.name)) break;
                // Defaults stand in for missing values, so a material that sets 1 matches one that
                // omits a property whose default is 1.
                if ((a ? a->GetFloat(p.name, p.defaultValue.x) : p.defaultValue.x) !=
                    (b ? b->GetFloat(p.name, p.defaultValue.x) : p.defaultValue.x)) {
                    return false;
                }
                break;
            case ShaderPropertyType::Vector:
            case ShaderPropertyType::Color:
                if (VectorOf(a, p) != VectorOf(b, p)) return false;
                break;
            case ShaderPropertyType::Texture: {
                const TextureSlot* x = a ? a->GetTexture(p.name) : nullptr;
                const TextureSlot* y = b ? b->GetTexture(p.name) : nullptr;
                // A texture the material lacks compares as a default slot, so leaving it out
                // equals setting those same defaults.
                const TextureSlot none;
                if (!x) x = &none;
                if (!y) y = &none;
                if (x->path != y->path || x->scale != y->scale || x->offset != y->offset) return false;
                break;
            }
        }
    }
    return true;
}

// An item without a renderer counts as not receiving shadows.
bool Receives(const DrawItem& item) { return item.renderer && item.renderer->receiveShadows; }

}  // namespace

namespace Instancing {

bool Compatible(const DrawItem& a, const DrawItem& b) {
    // Once the sources are equal, b.source is known to be non-null too. The material comparison
    // comes last because it looks up properties by name, while the checks before it are cheap.
    return a.source && a.source == b.source && !a.source->instanced.empty() && a.program == b.program &&
           a.mesh == b.mesh && a.submesh.firstIndex == b.submesh.firstIndex &&
           a.submesh.indexCount == b.submesh.indexCount && a.mainTexture == b.mainTexture &&
           Receives(a) == Receives(b) && SameSharedValues(*a.source, a.material, b.material);
}

InstanceValues ValuesOf(const DrawItem& item) {
    InstanceValues values;
    values.model = item.model;
    if (!item.source) return values;
    // Slots follow the shader's list: with two names listed, x and y are filled and z and w stay
    // 0. A listed name without a declared property falls back to 0 when the material does not set
    // it.
    for (size_t i = 0; i < item.source->instanced.size() && i < kMaxProperties; ++i) {
        const std::string& name = item.source->instanced[i];
        const ShaderProperty* p = item.source->FindProperty(name);
        const float fallback = p ? p->defaultValue.x : 0.0f;
        values.properties[int(i)] = item.material ? item.material->GetFloat(name, fallback) : fallback;
    }
    return values;
}

// For A1 B1 A2, with the As compatible, the runs are {A1, A2} and {B1}, so A2 moves ahead of B1.
// The runs hold the pointers passed in, so the items must outlive them.
std::vector<std::vector<const DrawItem*>> Group(const std::vector<const DrawItem*>& ordered) {
    std::vector<std::vector<const DrawItem*>> runs;
    std::vector<bool> taken(ordered.size(), false);
    for (size_t i = 0; i < ordered.size(); ++i) {
        if (taken[i]) continue;
        std::vector<const DrawItem*> run{ordered[i]};
        const DrawItem& first = *ordered[i];
        if (first.source && !first.source->instanced.empty()) {
            for (size_t j = i + 1; j < ordered.size(); ++j) {
                // Comparing with the first item is enough, since compatibility rests on equal
                // values and so holds between the later ones too.
                if (!taken[j] && Compatible(first, *ordered[j])) {
                    run.push_back(ordered[j]);
                    taken[j] = true;
                }
            }
        }
        runs.push_back(std::move(run));
    }
    return runs;
}

}  // namespace Instancing

InstanceBuffer::~InstanceBuffer() {
    // The buffer is made by the first Bind, so there may be none to delete.
    if (_buffer) glDeleteBuffers(1, &_buffer);
}

void InstanceBuffer::Bind(const std::vector<InstanceValues>& values) {
    if (!_buffer) glGenBuffers(1, &_buffer);
    // glVertexAttribPointer records the buffer bound when it is called, so this must come before
    // the pointers below.
    glBindBuffer(GL_ARRAY_BUFFER, _buffer);
    const size_t bytes = values.size() * sizeof(InstanceValues);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), values.data(), GL_STREAM_DRAW);
    _gl.CountUpload(bytes);
    const auto stride = GLsizei(sizeof(InstanceValues));
    // A mat4 attribute takes one location per column. With a stride of 80 bytes the columns start
    // at 0, 16, 32 and 48, and the properties at 64.
    for (int column = 0; column < 4; ++column) {
        const GLuint location = GLuint(Instancing::kAttributeLocation + column);
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(InstanceValues, model) + size_t(column) * sizeof(Vec4)));
        // A divisor of 1 advances the attribute once per copy instead of once per vertex.
        glVertexAttribDivisor(location, 1);
    }
    const GLuint properties = GLuint(Instancing::kAttributeLocation + 4);
    glEnableVertexAttribArray(properties);
    glVertexAttribPointer(properties, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(InstanceValues, properties)));
    glVertexAttribDivisor(properties, 1);
}

void InstanceBuffer::Unbind() {
    // Covers the four matrix columns and the properties, the same five locations Bind enabled.
    for (int location = 0; location < 5; ++location) {
        glDisableVertexAttribArray(GLuint(Instancing::kAttributeLocation + location));
    }
}

}  // namespace engine
