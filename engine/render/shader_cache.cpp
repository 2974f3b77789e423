/*
 * Loads shader sources and compiles them into GL programs, one per combination of shader, declared
 * keywords and pass. GetProgram takes the source from GetSource, reduces the requested keywords to
 * a canonical key and compiles only when that key is new. Failures are cached like successes, as a
 * null source or a program with id 0, so a broken shader costs one attempt and one log entry.
 * CompileAll drives the same path for the whole folder, and the destructor deletes the programs,
 * so it needs the GL context still current.
 */
#include "engine/render/shader_cache.h"

#include <algorithm>

#include <epoxy/gl.h>

#include "engine/core/log.h"
#include "engine/data/load_error.h"
#include "engine/render/frame_uniforms.h"

namespace engine {

namespace {

// Shader "a" with keywords X and Y in pass 1 gives "a|X|Y#1". Keyword order changes the key, so
// GetProgram sorts first.
std::string ProgramKey(std::string_view shader, const std::vector<std::string>& keywords, int pass) {
    std::string key(shader);
    for (const std::string& k : keywords) key.append("|").append(k);
    key.append("#").append(std::to_string(pass));
    return key;
}

// Returns 0 on failure, after adding the driver's message to log and deleting the shader object;
// otherwise the caller owns the result.
GLuint CompileStage(GLenum stage, const std::string& text, std::string& log) {
    const GLuint id = glCreateShader(stage);
    const char* source = text.c_str();
    glShaderSource(id, 1, &source, nullptr);
    glCompileShader(id);
    GLint ok = 0;
    glGetShaderiv(id, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(id, GL_INFO_LOG_LENGTH, &length);
        // At least one character is reserved because a driver may report an empty log; going
        // through c_str() below then drops the terminator.
        std::string message(size_t(std::max(length, 1)), '\0');
        glGetShaderInfoLog(id, length, nullptr, message.data());
        log += (stage == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + std::string(message.c_str());
        glDeleteShader(id);
        return 0;
    }
    return id;
}

}  // namespace

// Names the program lacks are cached as -1 as well, which glUniform calls silently ignore, so each
// name asks the driver once.
int GpuProgram::Loc(std::string_view name) {
    auto it = locations.find(name);
    if (it != locations.end()) return it->second;
    const std::string key(name);
    const GLint loc = id ? glGetUniformLocation(id, key.c_str()) : -1;
    locations.emplace(key, loc);
    return loc;
}

ShaderCache::ShaderCache(std::filesystem::path shaderFolder, bool es) : _folder(std::move(shaderFolder)), _es(es) {}

ShaderCache::~ShaderCache() {
    for (auto& [key, program] : _programs) glDeleteProgram(program->id);
}

const ShaderSource* ShaderCache::GetSource(std::string_view shader) {
    if (auto it = _sources.find(shader); it != _sources.end()) return it->second.get();
    std::unique_ptr<ShaderSource> source;
    try {
        source = std::make_unique<ShaderSource>(ShaderSource::Load(_folder, shader));
    } catch (const LoadError& e) {
        Log::Error(std::string("Shader not loaded: ") + e.what());
    }
    return _sources.emplace(std::string(shader), std::move(source)).first->second.get();
}

GpuProgram* ShaderCache::GetProgram(std::string_view shader, const std::vector<std::string>& keywords, int pass) {
    const ShaderSource* source = GetSource(shader);
    if (!source) return nullptr;
    std::vector<std::string> used;
    for (const std::string& k : keywords) {
        // Keywords the shader does not declare are dropped, so materials that differ only in those
        // share one program.
        if (source->DeclaresKeyword(k)) used.push_back(k);
    }
    // Makes the order of the request irrelevant: {Y, X} and {X, Y} find the same program.
    std::sort(used.begin(), used.end());
    const std::string key = ProgramKey(shader, used, pass);
    if (auto it = _programs.find(key); it != _programs.end()) return it->second->id ? it->second.get() : nullptr;

    auto program = std::make_unique<GpuProgram>();
    program->source = source;
    // Numbers programs in the order they were first requested, failed ones included.
    program->order = int(_programs.size());
    std::string log;
    const GLuint vs = CompileStage(GL_VERTEX_SHADER, source->Compose("VERTEX", used, pass, _es), log);
    const GLuint fs = CompileStage(GL_FRAGMENT_SHADER, source->Compose("FRAGMENT", used, pass, _es), log);
    if (vs && fs) {
        const GLuint id = glCreateProgram();
        glAttachShader(id, vs);
        glAttachShader(id, fs);
        glLinkProgram(id);
        GLint ok = 0;
        glGetProgramiv(id, GL_LINK_STATUS, &ok);
        if (ok) {
            program->id = id;
            // Ties the shared uniform block to its fixed binding point once, since the binding is
            // stored in the program. A shader that does not use the block has no index and is left
            // alone.
            const GLuint block = glGetUniformBlockIndex(id, FrameUniforms::kBlockName);
            if (block != GL_INVALID_INDEX) glUniformBlockBinding(id, block, FrameUniforms::kBinding);
        } else {
            char message[2048] = {};
            glGetProgramInfoLog(id, sizeof message, nullptr, message);
            log += std::string("link: ") + message;
            glDeleteProgram(id);
        }
    }
    // Attached shaders are only marked for deletion and go away with their program, so this is
    // right after a successful link as well as after a failure.
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    if (!program->id) Log::Error("Shader " + key + " does not compile: " + log);
    // Taken before the move below empties program; the object itself stays at the same address
    // inside the map.
    GpuProgram* result = program->id ? program.get() : nullptr;
    _programs.emplace(key, std::move(program));
    return result;
}

std::vector<std::string> ShaderCache::CompileAll() {
    std::vector<std::string> failures;
    for (const auto& entry : std::filesystem::directory_iterator(_folder)) {
        if (entry.path().extension() != ".glsl") continue;
        const std::string name = entry.path().stem().string();
        const ShaderSource* source = GetSource(name);
        if (!source) {
            failures.push_back(name + ": does not load");
            continue;
        }
        // Each bit of mask switches one keyword: three keywords give 8 variants, and mask 5
        // (binary 101) picks the first and third. With two passes that makes 16 programs, so each
        // added keyword doubles the work.
        const size_t variants = size_t(1) << source->keywords.size();
        for (size_t mask = 0; mask < variants; ++mask) {
            std::vector<std::string> keywords;
            for (size_t k = 0; k < source->keywords.size(); ++k) {
                if (mask & (size_t(1) << k)) keywords.push_back(source->keywords[k]);
            }
            for (int pass = 0; pass < source->passes; ++pass) {
                if (!GetProgram(name, keywords, pass)) failures.push_back(ProgramKey(name, keywords, pass));
            }
        }
    }
    return failures;
}

}  // namespace engine
