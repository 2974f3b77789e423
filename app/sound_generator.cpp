// wirecity-sounds: renders every clip under content/audio to WAV files, to listen to them.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/data/load_error.h"
#include "engine/scene/resources.h"

namespace {

// Returns the status for bad arguments, so main can print the usage and leave in one statement.
int Usage() {
    std::cerr << "usage: wirecity-sounds [--content DIR] OUTPUT_DIR\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path content = WIRECITY_DEFAULT_CONTENT;
    std::filesystem::path output;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--content" && i + 1 < argc) content = argv[++i];
        else if (arg.rfind("--", 0) == 0 || !output.empty()) return Usage();
        else output = arg;
    }
    if (output.empty()) return Usage();
    std::error_code error;
    // A folder that already exists is no error here.
    std::filesystem::create_directories(output, error);
    if (error) {
        std::cerr << "wirecity-sounds: cannot make " << output.string() << ": " << error.message() << "\n";
        return 2;
    }
    engine::Resources resources(content);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(content / "audio", error)) {
        // The stem becomes both the resource name and the output name: theme.json is loaded as
        // audio/theme and written as theme.wav.
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    }
    // Directory order is unspecified, so sorting keeps the listing stable.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        // The first clip that fails to load or to be written ends the run; files already written
        // stay.
        try {
            const auto& clip = resources.Load<engine::AudioClip>("audio/" + name);
            const std::vector<unsigned char> wav = clip.ToWav();
            const std::filesystem::path file = output / (name + ".wav");
            // Binary mode keeps the WAV bytes from being changed by newline translation.
            std::ofstream out(file, std::ios::binary);
            out.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
            // One test covers both a file that did not open and a write that failed.
            if (!out) {
                std::cerr << "wirecity-sounds: cannot write " << file.string() << "\n";
                return 2;
            }
            // The largest distance from zero on either side: samples of -0.8 and 0.5 give 0.80.
            float peak = 0.0f;
            for (float s : clip.samples()) peak = std::max(peak, std::abs(s));
            std::printf("%-22s %6.2f s  peak %.2f\n", name.c_str(), clip.lengthSeconds(), peak);
        } catch (const engine::LoadError& e) {
            std::cerr << "wirecity-sounds: " << e.what() << "\n";
            return 2;
        }
    }
    return 0;
}
