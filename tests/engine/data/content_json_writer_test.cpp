/*
 * Checks that content documents are written in exactly the layout of the project's Python tools,
 * and that files are replaced whole or not at all. The first test runs the Python formatter over
 * the content folder and compares its output with FormatContentJson byte by byte; the second pins
 * the number and list layout on a small document. The last one makes WriteFileAtomically succeed
 * and fail, then looks for leftovers in the folder.
 */
#include "engine/data/content_json_writer.h"

#include <sys/stat.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using wirecity::testing::ReadBytes;
using wirecity::testing::TempFolder;

const fs::path kSource = WIRECITY_SOURCE_DIR;

TEST(ContentJsonWriter, WritesEveryCommittedDocumentAsTheContentToolsDo) {
    // The tools' own formatter writes each document into a copy; ours must write the same bytes.
    TempFolder out;
    // The script gets the source folder and the output folder as arguments and repeats the content
    // tree under the output, so a document has the same relative path on both sides.
    const std::string command = "python3 -c \"import sys, json, pathlib; sys.path.insert(0, sys.argv[1] + '/scripts'); "
                                "import content_json\nfor p in pathlib.Path(sys.argv[1], 'content').rglob('*.json'):\n"
                                "    t = pathlib.Path(sys.argv[2], p.relative_to(sys.argv[1]))\n"
                                "    t.parent.mkdir(parents=True, exist_ok=True)\n"
                                "    content_json.dump(json.load(open(p, encoding='utf-8')), t)\" '" +
                                kSource.string() + "' '" + out.path.string() + "'";
    // Without the Python copies there is nothing to compare, so a failed command ends the test.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    int documents = 0, asCommitted = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kSource / "content")) {
        if (entry.path().extension() != ".json") continue;
        const fs::path relative = fs::relative(entry.path(), kSource);
        const std::string committed = ReadBytes(entry.path());
        const std::string python = ReadBytes(out.path / relative);
        // The ordered type keeps keys as they stand in the file; a sorting one would change the
        // bytes. The last argument lets the parser skip comments.
        const std::string ours = FormatContentJson(nlohmann::ordered_json::parse(committed, nullptr, true, true));
        EXPECT_EQ(ours, python) << relative;
        ++documents;
        asCommitted += ours == committed;
    }
    // Keeps the loop from passing on a missing or nearly empty content folder.
    EXPECT_GT(documents, 300);
    // An unedited document written back is the same file, byte for byte, unless it was laid out
    // by hand (a few configs and materials keep short lists of texts on one line).
    EXPECT_GT(asCommitted, documents * 4 / 5);
    const std::string segments = ReadBytes(kSource / "content/configs/segments.json");
    EXPECT_EQ(FormatContentJson(nlohmann::ordered_json::parse(segments)), segments);
}

TEST(ContentJsonWriter, KeepsKeyOrderShortNumberRowsAndEveryOtherListIndented) {
    // The nine numbers of "a" fit on one row, while the seventeen of "long" and the mixed list go
    // one to a line. Numbers follow Python's spelling: 1e15 is written out in full, 1e16 becomes
    // 1e+16, and 0.00001 becomes 1e-05.
    const auto value = nlohmann::ordered_json::parse(
        R"({"z": 1, "a": [1, 2.5, -0.0, 1e16, 1e15, 0.0001, 0.00001, 0.17064, 1.5e-7], "long": [1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17], "mixed": [1, "x"],
            "empty": [], "none": {}, "text": "é \"q\"\n"})");
    EXPECT_EQ(FormatContentJson(value),
              "{\n  \"z\": 1,\n  \"a\": [1, 2.5, -0.0, 1e+16, 1000000000000000.0, 0.0001, 1e-05, 0.17064, 1.5e-07],\n  \"long\": [\n" +
                  [] {
                      std::string rows;
                      for (int i = 1; i <= 17; ++i) rows += "    " + std::to_string(i) + (i < 17 ? ",\n" : "\n");
                      return rows;
                  }() +
                  "  ],\n  \"mixed\": [\n    1,\n    \"x\"\n  ],\n  \"empty\": [],\n  \"none\": {},\n"
                  "  \"text\": \"é \\\"q\\\"\\n\"\n}\n");
}

TEST(ContentJsonWriter, ReplacesAFileWholeAndLeavesItAsItWasWhenTheWriteFails) {
    TempFolder folder;
    const fs::path file = folder.path / "asset.json";
    std::ofstream(file) << "old";
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(file, "new text\n", error)) << error;
    EXPECT_EQ(ReadBytes(file), "new text\n");

    // A folder where the file should be: the rename fails, the temporary file goes.
    const fs::path occupied = folder.path / "occupied.json";
    fs::create_directory(occupied);
    std::ofstream(occupied / "inside") << "kept";
    EXPECT_FALSE(WriteFileAtomically(occupied, "new", error));
    EXPECT_NE(error.find("occupied.json"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_directory(occupied));

    // A read-only folder: nothing can be written, the old file stays whole.
    const fs::path locked = folder.path / "locked";
    fs::create_directory(locked);
    std::ofstream(locked / "asset.json") << "old";
    ::chmod(locked.c_str(), 0555);
    // The result is kept and checked only after the permissions are restored, so a failing check
    // cannot leave a locked folder behind.
    const bool written = WriteFileAtomically(locked / "asset.json", "new", error);
    ::chmod(locked.c_str(), 0755);
    // Root is not held back by the folder's mode, so the write may succeed there and a refusal is
    // expected only of other users.
    if (::geteuid() != 0) {
        EXPECT_FALSE(written);
    }
    if (!written) {
        EXPECT_EQ(ReadBytes(locked / "asset.json"), "old");
    }

    // Lists files and folders alike. The two asset.json are the replaced one and the one in the
    // locked folder; a temporary file left by any of the writes would show up as an extra name.
    std::vector<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(folder.path)) left.push_back(entry.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"asset.json", "asset.json", "inside", "locked", "occupied.json"}));
}

}  // namespace
}  // namespace engine
