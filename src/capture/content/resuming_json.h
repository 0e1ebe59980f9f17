/*
 * Plain value types that nest into one record: ResumingJSON holds two picture paths and three
 * lists, whose entries carry their own placement as rotation, position and scale. Each type names
 * its fields in ENGINE_FIELDS, so a new field has to be declared and also added there. Since field
 * names become keys, renaming a field changes what the calling application reads.
 */
#pragma once
// The JSON description of an edit (picture paths, stickers, texts) returned to a calling
// application beside the result file. Written by the engine's plain binder: field names as keys, in
// declaration order.

#include <string>
#include <vector>

#include "engine/data/json_fields.h"
#include "engine/math/color.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

struct VideoSticker {
    int id = 0;
    engine::Quaternion rotation;
    engine::Vector3 position;
    engine::Vector3 scale;

    // The constructor below suppresses the implicit default one, so it is requested again; id then
    // stays 0.
    VideoSticker() = default;
    VideoSticker(int id, engine::Quaternion rotation, engine::Vector3 position, engine::Vector3 scale)
        : id(id), rotation(rotation), position(position), scale(scale) {}
    ENGINE_FIELDS(VideoSticker, id, rotation, position, scale)
};

// Has the same fields as VideoSticker but is a separate type, so the two kinds cannot be mixed in
// one list; a field added to one is not added to the other.
struct ImageSticker {
    int id = 0;
    engine::Quaternion rotation;
    engine::Vector3 position;
    engine::Vector3 scale;

    ImageSticker() = default;
    ImageSticker(int id, engine::Quaternion rotation, engine::Vector3 position, engine::Vector3 scale)
        : id(id), rotation(rotation), position(position), scale(scale) {}
    ENGINE_FIELDS(ImageSticker, id, rotation, position, scale)
};

struct PostprocessText {
    std::string text;
    engine::Color outline;
    engine::Color mainColor;
    std::string font;
    engine::Quaternion rotation;
    engine::Vector3 position;
    engine::Vector3 scale;

    // Only a nested type: a PostprocessText holds no ResultJSON, so these paths are not among a
    // text's own fields.
    struct ResultJSON {
        std::string pathToJSON;
        std::string pathToResultImage;
        ENGINE_FIELDS(ResultJSON, pathToJSON, pathToResultImage)
    };

    PostprocessText() = default;
    // The strings are taken by value and moved into the fields, so a caller passing a temporary
    // pays for no copy.
    PostprocessText(std::string text, engine::Color outline, engine::Color mainColor, std::string font,
                    engine::Quaternion rotation, engine::Vector3 position, engine::Vector3 scale)
        : text(std::move(text)), outline(outline), mainColor(mainColor), font(std::move(font)),
          rotation(rotation), position(position), scale(scale) {}
    ENGINE_FIELDS(PostprocessText, text, outline, mainColor, font, rotation, position, scale)
};

struct ResumingJSON {
    std::string mainImagePath;
    std::string croppedImagePath;
    std::vector<VideoSticker> videoStickers;
    std::vector<ImageSticker> imageStickers;
    std::vector<PostprocessText> postprocessTexts;
    ENGINE_FIELDS(ResumingJSON, mainImagePath, croppedImagePath, videoStickers, imageStickers, postprocessTexts)
};
