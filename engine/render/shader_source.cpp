/*
 * Turns a shader's GLSL file into a ShaderSource and later builds the text for one stage from it.
 * Load goes over the file twice: Expand first flattens it and its includes into _body, then the
 * named file alone is read again for its directive lines, which fill the public render settings.
 * Compose puts the version line and the defines in front of the stored body, so one loaded source
 * serves every stage, pass and keyword variant. Bad content ends in a LoadError that names the
 * shader file at fault.
 */
#include "engine/render/shader_source.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/format.h"
#include "engine/data/load_error.h"
#include "engine/scene/resources.h"

namespace engine {
namespace {

// A file that cannot be opened gives the same empty string as an empty one, so a caller that must
// tell them apart checks beforehand, as Expand does.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Repeated spaces leave no empty words, so Load can tell a directive's form by the word count
// alone.
std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> out;
    for (const std::string& w : Split(line, ' ')) {
        const std::string t = Trim(w);
        if (!t.empty()) out.push_back(t);
    }
    return out;
}

// Works depth first, appending to out as it goes, so an included file's text lands exactly where
// its #include line stood. stack holds the chain of files now open, from the shader itself down to
// the one being read. A file included twice side by side is pasted twice, since it has left the
// stack by the second time; only a file that includes itself, directly or through others, is
// refused.
void Expand(const std::filesystem::path& folder, const std::string& fileName, std::string& out,
            std::vector<std::string>& stack) {
    if (std::find(stack.begin(), stack.end(), fileName) != stack.end()) {
        throw LoadError("shaders/" + stack.back(), "", "no include of \"" + fileName + "\" inside itself");
    }
    const std::filesystem::path file = folder / fileName;
    // With an error_code the check returns false on a file system error instead of throwing its
    // own exception, so that case ends in the LoadError below too.
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        throw LoadError(stack.empty() ? "shaders/" + fileName : "shaders/" + stack.back(), "",
                        "a shader file shaders/" + fileName);
    }
    // Pushed only after both checks, so that stack.back() in their messages is still the file
    // holding the #include.
    stack.push_back(fileName);
    std::istringstream lines(ReadFile(file));
    std::string line;
    while (std::getline(lines, line)) {
        const std::string trimmed = Trim(line);
        if (trimmed.starts_with("#include")) {
            // For #include "scene.glsl" the quotes are at 9 and 20, which gives the 10 characters
            // between them. With a single quote mark a equals b, and with none a is npos; both are
            // refused.
            const size_t a = trimmed.find('"'), b = trimmed.rfind('"');
            if (a == std::string::npos || b <= a) throw LoadError("shaders/" + fileName, "", "#include \"file.glsl\"");
            const std::string included = trimmed.substr(a + 1, b - a - 1);
            if (!Resources::IsInside(included)) {
                throw LoadError("shaders/" + fileName, "", "an include inside shaders/, not \"" + included + "\"");
            }
            Expand(folder, included, out, stack);
            continue;
        }
        // The line is copied untrimmed. getline took its line break, and putting one back also
        // after the last line keeps the text that follows an include on its own line.
        out += line;
        out += '\n';
    }
    stack.pop_back();
}

}  // namespace

// Directives take effect in file order, so a later one overrides an earlier one for the same
// setting, while @keywords, @property and @pass lines add up.
ShaderSource ShaderSource::Load(const std::filesystem::path& folder, std::string_view name) {
    ShaderSource s;
    s._name = std::string(name);
    const std::string fileName = s._name + ".glsl";
    const std::string display = "shaders/" + fileName;
    std::vector<std::string> stack;
    Expand(folder, fileName, s._body, stack);
    if (Trim(s._body).empty()) throw LoadError(display, "", "GLSL code, not an empty file");

    // Reads the file itself and not _body, so directives in an included file do not change this
    // shader's settings.
    std::istringstream lines(ReadFile(folder / fileName));
    std::string line;
    while (std::getline(lines, line)) {
        const std::string trimmed = Trim(line);
        // The match needs exactly one space before the @; a line starting "//@" is an ordinary
        // comment.
        if (!trimmed.starts_with("// @")) continue;
        // Dropping the four characters "// @" turns "// @blend alpha" into the words blend and
        // alpha.
        const std::vector<std::string> w = Words(trimmed.substr(4));
        if (w.empty()) continue;
        // Builds the error without throwing it; each use throws the result itself.
        auto bad = [&](const std::string& expected) { return LoadError(display, "", expected + " in \"" + trimmed + "\""); };
        const std::string& key = w[0];
        auto blendOf = [&](const std::string& word) {
            if (word == "off") return BlendMode::Off;
            if (word == "alpha") return BlendMode::Alpha;
            if (word == "premultiplied") return BlendMode::Premultiplied;
            if (word == "additive") return BlendMode::Additive;
            throw bad("blend off, alpha, premultiplied or additive");
        };
        if (key == "blend" && w.size() == 2) {
            s.blend = blendOf(w[1]);
            // Any blending also moves the shader to the transparent queue. A @queue line that
            // should win must therefore come after @blend, and "@blend off" leaves the queue as it
            // was.
            if (s.blend != BlendMode::Off) s.queue = RenderQueue::Transparent;
        } else if (key == "pass" && w.size() == 4 && w[2] == "blend") {
            char* end = nullptr;
            const long pass = std::strtol(w[1].c_str(), &end, 10);
            // Requires the whole word to be a number: for "2x" the parse stops at the x, for "x"
            // it never starts, and both throw, as does a negative pass.
            if (end == w[1].c_str() || *end != '\0' || pass < 0) throw bad("@pass N blend MODE with a pass number");
            s.passBlends.emplace_back(int(pass), blendOf(w[3]));
        } else if (key == "cull" && w.size() == 2 && (w[1] == "back" || w[1] == "off")) {
            // A wrong value such as "@cull front" fails the condition above, matches no other
            // branch and ends in the last else, which throws.
            s.cullBack = w[1] == "back";
        } else if (key == "zwrite" && w.size() == 2 && (w[1] == "on" || w[1] == "off")) {
            s.zwrite = w[1] == "on";
        } else if (key == "queue" && w.size() == 2 && (w[1] == "opaque" || w[1] == "transparent")) {
            s.queue = w[1] == "opaque" ? RenderQueue::Opaque : RenderQueue::Transparent;
        } else if (key == "passes" && w.size() == 2) {
            // atoi gives 0 for a word that is no number, and the max raises that to one pass.
            s.passes = std::max(1, std::atoi(w[1].c_str()));
        } else if (key == "keywords") {
            s.keywords.insert(s.keywords.end(), w.begin() + 1, w.end());
        } else if (key == "instanced" && w.size() >= 2 && w.size() <= 5) {
            s.instanced.assign(w.begin() + 1, w.end());
            // Declared like any other keyword, so that Compose lets it through when a caller
            // enables INSTANCING.
            s.keywords.emplace_back("INSTANCING");
        } else if (key == "property" && w.size() >= 3) {
            ShaderProperty p;
            p.name = w[1];
            const std::string& type = w[2];
            std::vector<float> numbers;
            for (size_t i = 3; i < w.size(); ++i) numbers.push_back(std::strtof(w[i].c_str(), nullptr));
            if (type == "float") {
                p.type = ShaderPropertyType::Float;
                p.defaultValue.x = numbers.empty() ? 0.0f : numbers[0];
            } else if (type == "vector" || type == "color") {
                p.type = type == "color" ? ShaderPropertyType::Color : ShaderPropertyType::Vector;
                // Components the line leaves out keep these starting values: "color 1 0.5" becomes
                // (1, 0.5, 1, 1), "vector 1 0.5" becomes (1, 0.5, 0, 0). Numbers past the fourth
                // are ignored.
                p.defaultValue = type == "color" ? Vec4(1.0f) : Vec4(0.0f);
                for (size_t i = 0; i < numbers.size() && i < 4; ++i) p.defaultValue[int(i)] = numbers[i];
            } else if (type == "texture") {
                p.type = ShaderPropertyType::Texture;
                if (w.size() > 3) p.defaultTexture = w[3];
            } else {
                throw bad("@property NAME float|vector|color|texture DEFAULT");
            }
            s.properties.push_back(p);
        } else {
            throw bad("a known directive (@blend, @cull, @zwrite, @queue, @passes, @pass, @keywords, @property, @instanced with one to four floats)");
        }
    }
    // Checked after the whole file is read, so @instanced may stand above the @property lines it
    // names.
    for (const std::string& property : s.instanced) {
        const ShaderProperty* p = s.FindProperty(property);
        if (!p || p->type != ShaderPropertyType::Float) {
            throw LoadError(display, "", "@instanced to name float properties, not \"" + property + "\"");
        }
    }
    return s;
}

// The first @pass entry for the number wins; a pass without one uses the shader's own blend.
BlendMode ShaderSource::BlendOfPass(int pass) const {
    for (const auto& [p, mode] : passBlends) {
        if (p == pass) return mode;
    }
    return blend;
}

bool ShaderSource::DeclaresKeyword(std::string_view keyword) const {
    return std::find(keywords.begin(), keywords.end(), keyword) != keywords.end();
}

// The result points into properties, so it holds only as long as that vector is neither changed
// nor destroyed.
const ShaderProperty* ShaderSource::FindProperty(std::string_view name) const {
    for (const ShaderProperty& p : properties) {
        if (p.name == name) return &p;
    }
    return nullptr;
}

// GLSL wants #version ahead of everything but comments and blank space, so the body comes last.
// Stage VERTEX, pass 2 and a declared keyword _RADIAL on desktop give "#version 330 core", then
// defines of VERTEX as 1, PASS as 2 and _RADIAL as 1. The ES prelude sets precisions because ES
// fragment shaders have no default for float or sampler2DShadow.
std::string ShaderSource::Compose(std::string_view stage, const std::vector<std::string>& enabledKeywords, int pass,
                                  bool es) const {
    std::string out = es ? "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n"
                         : "#version 330 core\n";
    out += "#define " + std::string(stage) + " 1\n";
    out += "#define PASS " + std::to_string(pass) + "\n";
    for (const std::string& k : enabledKeywords) {
        if (DeclaresKeyword(k)) out += "#define " + k + " 1\n";
    }
    out += _body;
    return out;
}

}  // namespace engine
