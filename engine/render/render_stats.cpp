/*
 * Sums the GL counts of drawn frames and turns them into text. Add folds one frame into the
 * totals, keeps it as the last one and decides whether it is the worst so far. Report divides
 * those totals by the frame count and quotes the last and worst frames through Summary.
 */
#include "engine/render/render_stats.h"

#include <algorithm>
#include <cstdio>

namespace engine {

std::string RenderStats::Summary() const {
    char line[200];
    std::snprintf(line, sizeof line, "draws %d (shadow %d) programs %d textures %d uniforms %d uploads %.1f KB",
                  drawCalls, shadowCasters, programBinds, textureBinds, uniformCalls, double(uploadedBytes) / 1024.0);
    return line;
}

void RenderStatsLog::Add(const RenderStats& frame) {
    ++_frames;
    _last = frame;
    _total.drawCalls += frame.drawCalls;
    _total.shadowCasters += frame.shadowCasters;
    _total.triangles += frame.triangles;
    _total.programBinds += frame.programBinds;
    _total.textureBinds += frame.textureBinds;
    _total.uniformCalls += frame.uniformCalls;
    _total.uploadedBytes += frame.uploadedBytes;
    // Worst by the work the driver sees: draws, then uniform calls.
    auto weight = [](const RenderStats& s) { return int64_t(s.drawCalls + s.shadowCasters) * 100000 + s.uniformCalls; };
    // The strict comparison keeps the earlier of two equal frames. 175 draws, 60 shadow draws and
    // 1800 uniform calls weigh 235 * 100000 + 1800 = 23501800, so one more draw outweighs up to
    // 99999 more uniform calls.
    if (_frames == 1 || weight(frame) > weight(_worst)) {
        _worst = frame;
        _worstFrame = _frames;
    }
}

std::string RenderStatsLog::Report() const {
    // Leaves before the means, which divide by the frame count.
    if (_frames == 0) return "Render stats: no frame drawn";
    const auto n = double(_frames);
    char mean[240];
    std::snprintf(mean, sizeof mean,
                  "draws %.1f (shadow %.1f) programs %.1f textures %.1f uniforms %.1f uploads %.1f KB",
                  _total.drawCalls / n, _total.shadowCasters / n, _total.programBinds / n, _total.textureBinds / n,
                  _total.uniformCalls / n, double(_total.uploadedBytes) / 1024.0 / n);
    return "Render stats over " + std::to_string(_frames) + " frames\n  mean per frame: " + mean +
           "\n  last frame: " + _last.Summary() + "\n  worst (frame " + std::to_string(_worstFrame) + "): " + _worst.Summary();
}

}  // namespace engine
