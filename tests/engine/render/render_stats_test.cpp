/*
 * Feeds four hand-made frames to a stats log and checks its means, last frame and worst frame,
 * both directly and in the text report.
 */
#include <gtest/gtest.h>

#include "engine/render/render_stats.h"

namespace engine {
namespace {

RenderStats Frame(int draws, int shadow, int uniforms, int64_t bytes) {
    RenderStats s;
    s.drawCalls = draws;
    s.shadowCasters = shadow;
    s.programBinds = 4;
    s.textureBinds = 9;
    s.uniformCalls = uniforms;
    s.uploadedBytes = bytes;
    return s;
}

TEST(RenderStatsLog, ReportsTheMeansTheLastFrameAndTheWorstByDraws) {
    RenderStatsLog log;
    EXPECT_EQ(log.Report(), "Render stats: no frame drawn");
    // Over the four frames, draws average 90 / 4 = 22.5, shadow casters 30 / 4 = 7.5, uniforms 200
    // / 4 = 50 and uploads 4096 / 4 = 1024 bytes, printed as 1.0 KB.
    log.Add(Frame(10, 5, 100, 2048));
    log.Add(Frame(30, 10, 50, 0));    // most draws: the worst, though fewer uniforms
    log.Add(Frame(30, 10, 40, 1024));  // as many draws, fewer uniforms: not the worst
    log.Add(Frame(20, 5, 10, 1024));
    EXPECT_EQ(log.frames(), 4);
    // Two frames tie at 30 draws, so the uniform count tells which was kept; the report numbers
    // frames from 1.
    EXPECT_EQ(log.worst().uniformCalls, 50);
    EXPECT_EQ(log.last().drawCalls, 20);
    const std::string report = log.Report();
    EXPECT_NE(report.find("over 4 frames"), std::string::npos) << report;
    EXPECT_NE(report.find("mean per frame: draws 22.5 (shadow 7.5) programs 4.0 textures 9.0 uniforms 50.0 uploads 1.0 KB"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("last frame: draws 20 (shadow 5) programs 4 textures 9 uniforms 10 uploads 1.0 KB"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("worst (frame 2): draws 30 (shadow 10)"), std::string::npos) << report;
}

}  // namespace
}  // namespace engine
