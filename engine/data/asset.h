#pragma once
#include <string>

namespace engine {

class FieldVisitor;
class Resources;

// A configuration asset: a read-only record authored as JSON under content/,
// known by its resource path ("configs/segments").
class Asset {
public:
    virtual ~Asset() = default;
    virtual void Reflect(FieldVisitor&) {}
    // After the fields are read: checks what reflection alone cannot (files the fields name
    // among them) and prepares derived data. Throws LoadError naming file and pointer.
    virtual void OnLoaded(const std::string& file, const Resources& resources) {
        (void)file;
        (void)resources;
    }
    const std::string& resourcePath() const { return _resourcePath; }
    void SetResourcePath(std::string path) { _resourcePath = std::move(path); }

private:
    std::string _resourcePath;
};

}  // namespace engine
