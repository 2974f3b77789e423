/*
 * Checks the list of signs at install time and registers it only if every rule holds.
 * InstallBindings calls Validate, which walks the list and passes each sign to ValidateSign; that
 * builds the sign's template in a scene of its own and compares its colours with the parts it can
 * light. The first broken rule throws a LoadError that names the file and the place in it, so the
 * checks run from the list inwards, each relying on those before it.
 */
#include "game/neons/neon_installer.h"

#include <filesystem>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/data/load_error.h"
#include "engine/render/renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/template_instancer.h"
#include "engine/scene/type_registry.h"
#include "game/neons/neon_sign_flat.h"
#include "game/neons/neon_sign_spatial.h"
#include "game/neons/neon_view.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(NeonInstaller);

namespace {

// Where the root's NeonView keeps its colours in the template document.
std::string NeonColorsPointer(const nlohmann::json& document) {
    const auto components = document.find("components");
    if (components != document.end() && components->is_array()) {
        for (size_t i = 0; i < components->size(); ++i) {
            if ((*components)[i].value("type", "") == "NeonView") {
                return "/components/" + std::to_string(i) + "/fields/neonColors";
            }
        }
    }
    // With no NeonView entry in the document, errors about colours point at the component list as
    // a whole.
    return "/components";
}

}  // namespace

void NeonInstaller::InstallBindings(engine::Container& container) {
    if (!config) throw engine::LoadError(node().Path(), "/NeonInstaller/config", "a NeonsConfig");
    // Must come before Register: a throw here leaves the container without the config.
    Validate(*config, scene().resources());
    container.Register(*config);
}

void NeonInstaller::Validate(const NeonsConfig& config, engine::Resources& resources) {
    const std::string file = resources.DisplayName(config.resourcePath());
    if (config.neons.empty()) throw engine::LoadError(file, "/neons", "at least one sign");
    std::set<std::string, std::less<>> ids;
    for (size_t i = 0; i < config.neons.size(); ++i) {
        const std::string at = "/neons/" + std::to_string(i);
        const NeonConfig* sign = config.neons[i];
        if (!sign) throw engine::LoadError(file, at, "a sign");
        // The insert fails for an id already seen, so ids "a", "b", "a" are reported at
        // "/neons/2", the later of the two.
        if (!ids.insert(sign->id).second) throw engine::LoadError(file, at, "a sign with an id of its own, not a second \"" + sign->id + "\"");
        ValidateSign(*sign, resources);
    }
}

void NeonInstaller::ValidateSign(const NeonConfig& sign, engine::Resources& resources) {
    const std::string signFile = resources.DisplayName(sign.resourcePath());
    if (sign.id.empty()) throw engine::LoadError(signFile, "/id", "the sign's name");
    if (sign.view.empty() || !resources.Exists(sign.view.path)) {
        throw engine::LoadError(signFile, "/view", "a sign template" + (sign.view.empty() ? std::string() : ", not " + sign.view.path));
    }
    if (!sign.collectionSprite.empty()) {
        std::error_code error;
        // IsInside is asked before the path is joined to the root, because joining an absolute
        // path would drop the root altogether. With the error code passed in, a file system
        // failure counts as a missing picture and does not throw an exception of its own.
        if (!engine::Resources::IsInside(sign.collectionSprite) ||
            !std::filesystem::is_regular_file(resources.root() / sign.collectionSprite, error)) {
            throw engine::LoadError(signFile, "/collectionSprite", "a picture in the content folder, not " + sign.collectionSprite);
        }
    }
    const std::string viewFile = resources.DisplayName(sign.view.path);
    // The local scene holds the trial instance only for the length of this check. The template has
    // to be built because the colours and renderers are counted on real components.
    engine::Scene scene("ValidateNeon", resources);
    std::vector<engine::Component*> created;
    engine::Node& root = engine::TemplateInstancer(scene).Instantiate(sign.view.path, scene.root(), created);
    const auto* view = root.GetComponent<NeonView>();
    if (!view) throw engine::LoadError(viewFile, "/components", "a NeonView on the sign's root");
    const std::string colorsAt = NeonColorsPointer(resources.Json(sign.view.path));
    if (view->neonColors.empty()) throw engine::LoadError(viewFile, colorsAt, "at least one colour");
    for (size_t c = 0; c < view->neonColors.size(); ++c) {
        if (!view->neonColors[c]) throw engine::LoadError(viewFile, colorsAt + "/" + std::to_string(c), "a colour");
    }
    const size_t colors = view->neonColors.size();
    // The flat sign is looked for first, so a template with both kinds is judged by its flat one
    // alone.
    if (const auto* flat = root.GetComponentInChildren<NeonSignFlat>(true)) {
        // Counted from the flat sign's own node, as NeonSignFlat::Initialize does, so renderers
        // elsewhere in the template do not help. Three colours with two renderers throw; two
        // colours with three renderers pass.
        const size_t renderers = flat->node().GetComponentsInChildren<engine::Renderer>(true).size();
        if (renderers < colors) {
            throw engine::LoadError(viewFile, colorsAt, std::to_string(colors) + " colours at most, one per renderer of the flat sign (it has " +
                                                            std::to_string(renderers) + ")");
        }
    } else if (const auto* spatial = root.GetComponentInChildren<NeonSignSpatial>(true)) {
        const auto* renderer = spatial->node().GetComponentInChildren<engine::Renderer>(true);
        // No renderer counts as zero slots. There is at least one colour by now, so that case
        // always throws below.
        const size_t slots = renderer ? NeonSignSpatial::SlotCount(*renderer) : 0;
        if (slots < colors) {
            throw engine::LoadError(viewFile, colorsAt, std::to_string(colors) + " colours at most, one per material slot of the spatial sign (it has " +
                                                            std::to_string(slots) + ")");
        }
    } else {
        throw engine::LoadError(viewFile, "/children", "a NeonSignFlat or NeonSignSpatial below the root");
    }
}

}  // namespace wirecity
