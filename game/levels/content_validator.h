#pragma once
#include <string>
#include <vector>

namespace engine {
class Resources;
}

namespace wirecity {

class StagesSet;

// One thing wrong with the content, and the file it is in.
struct ContentFault {
    std::string file;
    std::string message;
};

// Loads every document below the content folder the way the game would and collects every fault
// instead of stopping at the first: configuration assets (documents with a "type"), templates
// (the rest), and the stage records' segment templates.
class ContentValidator {
public:
    explicit ContentValidator(engine::Resources& resources) : _resources(resources) {}

    std::vector<ContentFault> Validate();
    // How many documents the last Validate read.
    int documentsRead() const { return _documentsRead; }

private:
    void ValidateDocument(const std::string& resourcePath);
    void ValidateTemplate(const std::string& resourcePath);
    void ValidateStage(const std::string& resourcePath);
    void ValidateSet(const std::string& resourcePath, const StagesSet& set);

    engine::Resources& _resources;
    std::vector<ContentFault> _faults;
    int _documentsRead = 0;
};

}  // namespace wirecity
