// Media kinds by path, and the edit description returned to a calling application.

#include <gtest/gtest.h>

#include <string>

#include "backend/records/processed_content_type_tool.h"
#include "capture/content/resuming_json.h"
#include "engine/core/log.h"
#include "engine/data/json.h"
#include "engine/data/json_math.h"

namespace {

using Kind = ProcessedContentTypeTool::ContentType;

// Only the last extension of the file name decides the kind: "clip.png.mp4" is a video, while the
// dot in "dir.png/clip" belongs to a folder and counts for nothing. A ".webp" is expected as
// video, and a GIF has a kind of its own.
TEST(ProcessedContentTypeToolTest, KindByExtensionIgnoringCase) {
    struct Case {
        const char* path;
        Kind kind;
    } cases[] = {
        {"/a/photo.HEIC", Kind::Image}, {"photo.jpg", Kind::Image},     {"p.JPEG", Kind::Image},
        {"p.png", Kind::Image},         {"clip.MOV", Kind::Video},      {"clip.mp4", Kind::Video},
        {"v.webm", Kind::Video},        {"anim.webp", Kind::Video},     {"anim.GIF", Kind::GIF},
        {"noextension", Kind::Unknown}, {"notes.txt", Kind::Unknown},   {"", Kind::Unknown},
        {"dir.png/clip", Kind::Unknown}, {"clip.png.mp4", Kind::Video},
    };
    // The path is streamed into the message because all rows share this one line, and EXPECT lets
    // the later rows run after a failure.
    for (const auto& c : cases) EXPECT_EQ(ProcessedContentTypeTool::GetContentTypeByPath(c.path), c.kind) << c.path;
}

// Pins the wording and the order of the log. The extension is logged in lower case, ".jpg" is
// tried before ".png", and the search ends at the first match.
TEST(ProcessedContentTypeToolTest, LogsEachComparisonUntilTheFirstImageMatch) {
    // Has to exist before the call below, whose log lines it collects.
    engine::LogCapture log;
    EXPECT_EQ(ProcessedContentTypeTool::GetContentTypeByPath("x.PNG"), Kind::Image);
    EXPECT_TRUE(log.Contains("GetContentTypeByPath - .png"));
    EXPECT_TRUE(log.Contains("try format - .jpg; actual format - .png; equals - False"));
    EXPECT_TRUE(log.Contains("try format - .png; actual format - .png; equals - True"));
    // ".jpeg" is a known image extension, as the table above shows, so its absence here means the
    // loop stopped at ".png".
    EXPECT_FALSE(log.Contains("try format - .jpeg"));
    EXPECT_TRUE(log.Contains("return image"));
}

TEST(ResumingJsonTest, WritesFieldsInDeclarationOrderAndReadsBack) {
    ResumingJSON r;
    r.mainImagePath = "/p/main.png";
    // An empty path is still written, as "", and not left out.
    r.croppedImagePath = "";
    r.videoStickers.emplace_back(7, engine::Quaternion(0, 0, 0, 1), engine::Vector3(1, 2, 3), engine::Vector3(1, 1, 1));
    // Halves and whole numbers are exact in binary floating point, so the text below holds "0.5"
    // and "-1.0" with no rounding digits.
    r.imageStickers.emplace_back(9, engine::Quaternion(0, 0.5f, 0, 0.5f), engine::Vector3(-1, 0, 0),
                                 engine::Vector3(2, 2, 2));
    r.postprocessTexts.emplace_back("Hi", engine::Color(0, 0, 0, 1), engine::Color(1, 0.5f, 0, 1), "Sans",
                                    engine::Quaternion(0, 0, 0, 1), engine::Vector3(0, 0, 0), engine::Vector3(1, 1, 1));
    const std::string text = engine::json::ToJson(r);
    // An exact comparison: renaming or reordering a field, or writing 1 instead of 1.0, fails it.
    EXPECT_EQ(text,
              R"({"mainImagePath":"/p/main.png","croppedImagePath":"",)"
              R"("videoStickers":[{"id":7,"rotation":{"x":0.0,"y":0.0,"z":0.0,"w":1.0},)"
              R"("position":{"x":1.0,"y":2.0,"z":3.0},"scale":{"x":1.0,"y":1.0,"z":1.0}}],)"
              R"("imageStickers":[{"id":9,"rotation":{"x":0.0,"y":0.5,"z":0.0,"w":0.5},)"
              R"("position":{"x":-1.0,"y":0.0,"z":0.0},"scale":{"x":2.0,"y":2.0,"z":2.0}}],)"
              R"("postprocessTexts":[{"text":"Hi","outline":{"r":0.0,"g":0.0,"b":0.0,"a":1.0},)"
              R"("mainColor":{"r":1.0,"g":0.5,"b":0.0,"a":1.0},"font":"Sans",)"
              R"("rotation":{"x":0.0,"y":0.0,"z":0.0,"w":1.0},"position":{"x":0.0,"y":0.0,"z":0.0},)"
              R"("scale":{"x":1.0,"y":1.0,"z":1.0}}]})");
    auto back = engine::json::FromJson<ResumingJSON>(text);
    // ASSERT ends the test here on a failed parse, as the next line dereferences the result.
    ASSERT_TRUE(back);
    // Comparing the texts checks all the written fields at once, nested stickers and colours
    // included.
    EXPECT_EQ(engine::json::ToJson(*back), text);

    PostprocessText::ResultJSON result{"/p/edit.json", "/p/result.png"};
    EXPECT_EQ(engine::json::ToJson(result), R"({"pathToJSON":"/p/edit.json","pathToResultImage":"/p/result.png"})");
}

}  // namespace
