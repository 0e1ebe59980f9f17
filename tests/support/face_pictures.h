#pragma once
// Face pictures built at test time from the two photographs of the shared test data: scaled, mirrored,
// turned a little, placed into landscape, portrait and square frames, several faces in one frame, and
// pictures without a face. Each picture says where its faces are.
//
// Coordinates are picture pixels from the top-left corner; pixel (i, j) covers [i, i + 1) x [j, j + 1),
// so a face box from x = 177, 95 wide, has its centre at 224.5.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/gfx/image_codec.h"
#include "engine/gfx/texture2d.h"

#ifndef OSTREL_SHARED_DIR
#define OSTREL_SHARED_DIR OSTREL_SOURCE_DIR "/../shared"
#endif

namespace testing_support {

// A face's centre and width.
struct FacePlace {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
};

struct RgbaPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // RGBA, top row first

    RgbaPicture() = default;
    RgbaPicture(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 4, 255) {}
    uint8_t* at(int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
    const uint8_t* at(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
};

struct FacePicture {
    std::string name;
    RgbaPicture picture;
    std::vector<FacePlace> faces;  // none for a picture without a face

    int width() const { return picture.width; }
    int height() const { return picture.height; }

    // One channel (Rec. 601 luma), bottom row first: the tracker's frame layout.
    std::vector<uint8_t> GreyBottomFirst() const {
        std::vector<uint8_t> out(static_cast<size_t>(width()) * height());
        for (int y = 0; y < height(); ++y) {
            for (int x = 0; x < width(); ++x) {
                const uint8_t* p = picture.at(x, y);
                out[static_cast<size_t>(height() - 1 - y) * width() + x] =
                    static_cast<uint8_t>(std::lround(0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]));
            }
        }
        return out;
    }
    // RGBA, bottom row first: the engine's texture layout.
    std::vector<uint8_t> RgbaBottomFirst() const {
        const size_t row = static_cast<size_t>(width()) * 4;
        std::vector<uint8_t> out(picture.pixels.size());
        for (int y = 0; y < height(); ++y)
            std::copy_n(&picture.pixels[y * row], row, &out[(height() - 1 - y) * row]);
        return out;
    }
    // The picture as a PNG file's bytes (for an image camera source).
    std::vector<uint8_t> Png() const {
        engine::Texture2D texture(width(), height());
        texture.LoadRawTextureData(RgbaBottomFirst());
        return engine::EncodeToPNG(texture);
    }
};

// A photograph of the shared test data and where its face is.
struct Photo {
    RgbaPicture picture;
    std::vector<FacePlace> faces;
};

namespace face_pictures_detail {

inline RgbaPicture ReadPicture(const std::string& name) {
    const std::string path = std::string(OSTREL_SHARED_DIR) + "/testdata/faces/" + name;
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    engine::DecodedImage image = engine::DecodeImage(bytes);
    if (!image.ok) throw std::runtime_error("cannot read " + path + ": " + image.error);
    const int channels = engine::BytesPerPixel(image.format);
    RgbaPicture out(image.width, image.height);
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* src = &image.pixels[static_cast<size_t>(image.height - 1 - y) * image.width * channels];
        for (int x = 0; x < image.width; ++x)
            for (int c = 0; c < 3; ++c) out.at(x, y)[c] = src[x * channels + c];
    }
    return out;
}

// Adds the bilinear sample of red, green and blue at a continuous position (pixel centres at i + 0.5,
// edges clamped) to sum.
inline void AddSample(const RgbaPicture& p, float x, float y, float* sum) {
    const float fx = std::clamp(x - 0.5f, 0.0f, p.width - 1.0f);
    const float fy = std::clamp(y - 0.5f, 0.0f, p.height - 1.0f);
    const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    const int x1 = std::min(x0 + 1, p.width - 1), y1 = std::min(y0 + 1, p.height - 1);
    const float ax = fx - x0, ay = fy - y0;
    const uint8_t *a = p.at(x0, y0), *b = p.at(x1, y0), *c = p.at(x0, y1), *d = p.at(x1, y1);
    for (int k = 0; k < 3; ++k)
        sum[k] += (a[k] * (1 - ax) + b[k] * ax) * (1 - ay) + (c[k] * (1 - ax) + d[k] * ax) * ay;
}

}  // namespace face_pictures_detail

// The shared photographs (read once).
inline const Photo& Astronaut() {
    static const Photo photo{face_pictures_detail::ReadPicture("astronaut.png"), {{223.5f, 113.5f, 95.0f}}};
    return photo;
}
inline const Photo& Footballer() {
    static const Photo photo{face_pictures_detail::ReadPicture("footballer-548x342.jpg"),
                             {{244.5f, 112.5f, 38.5f}}};
    return photo;
}

// A rectangle of a photograph drawn into a picture: mirrored left to right if asked, scaled, and turned
// counter-clockwise by `degrees` about the rectangle's centre, which lands at (x, y). The photograph's
// faces whose centres lie in the rectangle come along.
struct Layer {
    const Photo* photo = nullptr;
    float left = 0, top = 0, width = 0, height = 0;  // in the photograph
    float x = 0, y = 0;                              // in the picture
    float scale = 1.0f;
    float degrees = 0.0f;
    bool mirrored = false;

    // The whole photograph, centred at (x, y).
    static Layer Whole(const Photo& photo, float x, float y, float scale = 1.0f) {
        return {&photo, 0, 0, float(photo.picture.width), float(photo.picture.height), x, y, scale};
    }
};

// The generated wall behind the layers: a soft vertical gradient, or one flat dark colour.
enum class Wall { Gradient, Flat };

// A picture of the given size: a plain generated wall with the layers drawn over it in order.
// Reductions average several samples per pixel, as a camera's area filter would.
inline FacePicture Compose(std::string name, int width, int height, const std::vector<Layer>& layers,
                           Wall wall = Wall::Gradient) {
    using face_pictures_detail::AddSample;
    FacePicture out{std::move(name), RgbaPicture(width, height), {}};
    for (int y = 0; y < height; ++y) {
        const float t = static_cast<float>(y) / height;
        for (int x = 0; x < width; ++x) {
            uint8_t* p = out.picture.at(x, y);
            if (wall == Wall::Flat) {
                p[0] = 58, p[1] = 60, p[2] = 66;
                continue;
            }
            p[0] = static_cast<uint8_t>(150 + 40 * t);
            p[1] = static_cast<uint8_t>(160 + 20 * t);
            p[2] = static_cast<uint8_t>(175 - 30 * t);
        }
    }
    for (const Layer& l : layers) {
        const float a = l.degrees * 3.14159265f / 180.0f;
        const float c = std::cos(a), s = std::sin(a);
        const float mirror = l.mirrored ? -1.0f : 1.0f;
        const float cx = l.left + l.width * 0.5f, cy = l.top + l.height * 0.5f;
        // Photograph offset from the rectangle's centre -> picture position.
        auto forward = [&](float dx, float dy) {
            dx *= mirror * l.scale;
            dy *= l.scale;
            return std::pair{l.x + c * dx + s * dy, l.y - s * dx + c * dy};
        };
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
        for (float dx : {-0.5f * l.width, 0.5f * l.width}) {
            for (float dy : {-0.5f * l.height, 0.5f * l.height}) {
                auto [px, py] = forward(dx, dy);
                minX = std::min(minX, px), maxX = std::max(maxX, px);
                minY = std::min(minY, py), maxY = std::max(maxY, py);
            }
        }
        const int n = std::clamp(static_cast<int>(std::ceil(1.0f / l.scale)), 1, 4);  // samples per side
        const RgbaPicture& src = l.photo->picture;
        for (int y = std::max(0, int(minY)); y < std::min(height, int(maxY) + 1); ++y) {
            for (int x = std::max(0, int(minX)); x < std::min(width, int(maxX) + 1); ++x) {
                float sum[3] = {0, 0, 0};
                int inside = 0;
                for (int j = 0; j < n; ++j) {
                    for (int i = 0; i < n; ++i) {
                        const float qx = x + (i + 0.5f) / n - l.x, qy = y + (j + 0.5f) / n - l.y;
                        const float dx = (c * qx - s * qy) / l.scale * mirror;
                        const float dy = (s * qx + c * qy) / l.scale;
                        if (std::abs(dx) > 0.5f * l.width || std::abs(dy) > 0.5f * l.height) continue;
                        ++inside;
                        AddSample(src, cx + dx, cy + dy, sum);
                    }
                }
                if (inside * 2 < n * n) continue;  // mostly outside the rectangle
                for (int k = 0; k < 3; ++k)
                    out.picture.at(x, y)[k] = static_cast<uint8_t>(std::lround(sum[k] / inside));
            }
        }
        for (const FacePlace& f : l.photo->faces) {
            if (f.x < l.left || f.x > l.left + l.width || f.y < l.top || f.y > l.top + l.height) continue;
            auto [px, py] = forward(f.x - cx, f.y - cy);
            out.faces.push_back({px, py, f.width * l.scale});
        }
    }
    return out;
}

// The set: each photograph as it is, mirrored, scaled down and up and turned a little; faces in
// landscape (1280 x 720), portrait (720 x 1280) and square frames, down to 5% of the shorter side;
// four faces in one frame; and pictures without a face (parts of the photographs and a generated
// scene).
inline std::vector<FacePicture> FacePictureSet() {
    const Photo& a = Astronaut();
    const Photo& f = Footballer();
    auto mirrored = [](Layer l) {
        l.mirrored = true;
        return l;
    };
    auto turned = [](Layer l, float degrees) {
        l.degrees = degrees;
        return l;
    };
    // The astronaut's head and shoulders, and the footballer's upper body.
    const Layer head{&a, 98, 0, 252, 250};
    const Layer player{&f, 170, 50, 150, 130};
    std::vector<FacePicture> set;
    set.push_back(Compose("astronaut", 512, 512, {Layer::Whole(a, 256, 256)}));
    set.push_back(Compose("astronaut mirrored", 512, 512, {mirrored(Layer::Whole(a, 256, 256))}));
    set.push_back(Compose("astronaut halved", 256, 256, {Layer::Whole(a, 128, 128, 0.5f)}));
    set.push_back(Compose("astronaut enlarged", 820, 820, {Layer::Whole(a, 410, 410, 1.6f)}));
    set.push_back(Compose("astronaut turned left", 512, 512, {turned(Layer::Whole(a, 256, 256), 8)}));
    set.push_back(Compose("astronaut turned right", 512, 512, {turned(Layer::Whole(a, 256, 256), -8)}));
    set.push_back(Compose("footballer", 548, 342, {Layer::Whole(f, 274, 171)}));
    set.push_back(Compose("footballer mirrored", 548, 342, {mirrored(Layer::Whole(f, 274, 171))}));
    set.push_back(Compose("footballer enlarged", 1096, 684, {Layer::Whole(f, 548, 342, 2.0f)}));
    // 36 px: 5% of 720.
    set.push_back(Compose("landscape small face", 1280, 720, [&] {
        Layer l = head;
        l.x = 900, l.y = 260, l.scale = 36.0f / 95.0f;
        return std::vector{l};
    }()));
    set.push_back(Compose("landscape footballer", 1280, 720, [&] {
        Layer l = Layer::Whole(f, 500, 380, 1.8f);
        return std::vector{l};
    }()));
    set.push_back(Compose("portrait", 720, 1280, [&] {
        Layer l = head;
        l.x = 360, l.y = 420, l.scale = 2.0f, l.degrees = 4;
        return std::vector{l};
    }()));
    set.push_back(Compose("portrait small face", 720, 1280, [&] {
        Layer l = mirrored(head);
        l.x = 200, l.y = 900, l.scale = 38.0f / 95.0f;
        return std::vector{l};
    }()));
    set.push_back(Compose("square", 720, 720, [&] {
        Layer l = player;
        l.x = 380, l.y = 330, l.scale = 3.0f, l.degrees = -5;
        return std::vector{l};
    }()));
    // Four faces 53 to 66 px wide, two of each photograph, one of each mirrored.
    set.push_back(Compose("four faces", 1280, 720, [&] {
        Layer one = head, two = mirrored(head), three = player, four = mirrored(player);
        one.x = 170, one.y = 200, one.scale = 53.0f / 95.0f;
        two.x = 480, two.y = 470, two.scale = 66.0f / 95.0f, two.degrees = 5;
        three.x = 800, three.y = 220, three.scale = 58.0f / 38.5f;
        four.x = 1100, four.y = 520, four.scale = 62.0f / 38.5f, four.degrees = -5;
        return std::vector{one, two, three, four};
    }()));
    // No face: the model shuttle, the helmet and suit, the pitch, and a generated scene.
    set.push_back(Compose("shuttle", 1280, 720, {Layer{&a, 350, 0, 130, 300, 640, 360, 2.3f}}));
    set.push_back(Compose("suit and helmet", 720, 720, {Layer{&a, 0, 250, 512, 262, 360, 360, 1.4f}}));
    set.push_back(Compose("pitch", 1280, 720, {Layer{&f, 0, 240, 548, 102, 640, 360, 2.3f}}));
    set.push_back([] {
        FacePicture scene = Compose("generated scene", 1280, 720, {});
        for (int y = 0; y < scene.height(); ++y) {
            for (int x = 0; x < scene.width(); ++x) {
                uint8_t* p = scene.picture.at(x, y);
                const bool stripe = (x / 40 + y / 90) % 3 == 0;
                const float dx = x - 900.0f, dy = y - 300.0f;
                const bool disc = dx * dx + dy * dy < 150.0f * 150.0f;
                const bool box = x > 150 && x < 500 && y > 380 && y < 640;
                const uint8_t v = disc ? 230 : box ? 40 : stripe ? 90 : p[1];
                p[0] = v, p[1] = static_cast<uint8_t>(v * 0.9f), p[2] = static_cast<uint8_t>(255 - v / 2);
            }
        }
        return scene;
    }());
    return set;
}

}  // namespace testing_support
