#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/shader_source.h"

namespace engine {

// One compiled and linked variant of a shader: its keywords and pass.
struct GpuProgram {
    unsigned id = 0;
    int order = 0;  // the how-manieth program made, to sort draws the same way on every run
    const ShaderSource* source = nullptr;
    std::map<std::string, int, std::less<>> locations;

    // The uniform's location, -1 where the program does not use it; asked of GL once.
    int Loc(std::string_view name);
};

// Loads the shaders of content/shaders and compiles each variant on first use. A shader that
// does not load or compile is logged once and draws nothing. Needs a current GL context.
class ShaderCache {
public:
    ShaderCache(std::filesystem::path shaderFolder, bool es);
    ~ShaderCache();
    ShaderCache(const ShaderCache&) = delete;
    ShaderCache& operator=(const ShaderCache&) = delete;

    // nullptr where the file does not load.
    const ShaderSource* GetSource(std::string_view shader);
    // The variant with the keywords the shader declares (others are ignored); nullptr where
    // it does not compile.
    GpuProgram* GetProgram(std::string_view shader, const std::vector<std::string>& keywords, int pass);
    // Compiles every shader of the folder with every keyword variant and pass; the variants
    // that fail.
    std::vector<std::string> CompileAll();

private:
    std::filesystem::path _folder;
    bool _es = false;  // an OpenGL ES 3 context: shaders get the ES prelude
    std::map<std::string, std::unique_ptr<ShaderSource>, std::less<>> _sources;
    std::map<std::string, std::unique_ptr<GpuProgram>, std::less<>> _programs;
};

}  // namespace engine
