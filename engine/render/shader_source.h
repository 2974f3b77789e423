#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/data/enum_info.h"

namespace engine {

enum class BlendMode { Off, Alpha, Premultiplied, Additive };
enum class RenderQueue { Opaque, Transparent };
enum class ShaderPropertyType { Float, Vector, Color, Texture };

struct ShaderProperty {
    std::string name;
    ShaderPropertyType type = ShaderPropertyType::Float;
    Vec4 defaultValue{0.0f};          // float in x
    std::string defaultTexture = "white";
};

// A GLSL file of content/shaders with its render settings, read from comment lines at its top:
//   // @blend alpha | premultiplied | additive | off     // @cull back | off
//   // @zwrite on | off                                  // @queue opaque | transparent
//   // @keywords _WARNINGBLINK_ON _RADIAL                 // @passes 5
//   // @pass 2 blend additive   (one pass of a full-screen shader blends otherwise)
//   // @property _Color color 1 1 1 1                     // @property _MainTex texture white
//   // @instanced _StartPoint _GlowIntensity  (drawn instanced: see instanced_draw.h)
// `#include "scene.glsl"` lines pull in other files of the folder. Both stages live in the one
// file, between `#ifdef VERTEX` and `#ifdef FRAGMENT`; the code is GLSL 330 core that also
// compiles under an OpenGL ES 3.0 prelude.
class ShaderSource {
public:
    // Throws LoadError for a missing file, an include that is not there or a bad directive.
    static ShaderSource Load(const std::filesystem::path& folder, std::string_view name);

    const std::string& name() const { return _name; }
    BlendMode blend = BlendMode::Off;
    RenderQueue queue = RenderQueue::Opaque;
    bool cullBack = true;
    bool zwrite = true;
    int passes = 1;
    std::vector<std::pair<int, BlendMode>> passBlends;  // passes that blend unlike the rest
    std::vector<std::string> keywords;
    std::vector<ShaderProperty> properties;
    std::vector<std::string> instanced;  // float properties each copy of an instanced draw brings

    bool DeclaresKeyword(std::string_view keyword) const;
    BlendMode BlendOfPass(int pass) const;
    const ShaderProperty* FindProperty(std::string_view name) const;
    // The text handed to the compiler for one stage ("VERTEX" or "FRAGMENT").
    std::string Compose(std::string_view stage, const std::vector<std::string>& enabledKeywords, int pass,
                        bool es) const;

private:
    std::string _name;
    std::string _body;
};

}  // namespace engine
