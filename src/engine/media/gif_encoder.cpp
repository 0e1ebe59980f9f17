/*
 * Encodes RGBA frames as an animated GIF into a byte vector through giflib. EncodeGif checks its
 * input and writes the screen and loop extension; then, frame by frame, SplitFrame separates the
 * pixels into colour planes and a transparency mask, and PutFrame reduces them to a palette and
 * writes them out. giflib passes its output to AppendBytes, which appends to the caller's vector.
 * The first step that fails stops the rest, and the vector is then left empty.
 */
#include "engine/media/gif_encoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace engine {
namespace {

bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

std::string GifError(int code) {
    const char* text = GifErrorString(code);
    return text ? text : "giflib error " + std::to_string(code);
}

// The write callback of giflib; UserData is the vector given to EGifOpen. Returning the full
// length tells giflib that the write succeeded.
int AppendBytes(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

// Closes the file on every way out.
struct GifWriter {
    GifFileType* gif = nullptr;
    ~GifWriter() { Abort(); }
    void Abort() {
        if (gif) {
            int ignored = 0;
            EGifCloseFile(gif, &ignored);
            gif = nullptr;
        }
    }
    bool Close(std::string* error) {
        int code = 0;
        GifFileType* closing = gif;
        // Cleared before closing, so that neither Abort nor the destructor closes the same handle
        // again, even when closing fails.
        gif = nullptr;
        if (EGifCloseFile(closing, &code) == GIF_ERROR) return Fail(error, "Cannot finish the GIF: " + GifError(code));
        return true;
    }
    bool Check(int result, std::string* error, const char* what) {
        if (result != GIF_ERROR) return true;
        return Fail(error, std::string("Cannot write the GIF's ") + what + ": " + GifError(gif->Error));
    }
};

bool PutLoopExtension(GifWriter& w, int loopCount, std::string* error) {
    const int loop = std::clamp(loopCount, 0, 65535);
    // A sub-block id of 1, then the loop count with its low byte first: 300 becomes 44, 1. Viewers
    // take a count of 0 as endless looping.
    const GifByteType params[3] = {1, static_cast<GifByteType>(loop & 0xff), static_cast<GifByteType>(loop >> 8)};
    return w.Check(EGifPutExtensionLeader(w.gif, APPLICATION_EXT_FUNC_CODE), error, "loop extension") &&
           w.Check(EGifPutExtensionBlock(w.gif, 11, "NETSCAPE2.0"), error, "loop extension") &&
           w.Check(EGifPutExtensionBlock(w.gif, 3, params), error, "loop extension") &&
           w.Check(EGifPutExtensionTrailer(w.gif), error, "loop extension");
}

// One frame's planes, top row first, and which of its pixels are transparent.
struct Planes {
    std::vector<GifByteType> r, g, b;
    std::vector<bool> clear;
};

void SplitFrame(std::span<const uint8_t> rgba, int width, int height, const GifEncodeOptions& options, Planes& p) {
    const size_t pixels = static_cast<size_t>(width) * height;
    p.r.resize(pixels);
    p.g.resize(pixels);
    p.b.resize(pixels);
    p.clear.assign(pixels, false);
    const Color32 key = options.transparentColor;
    // An alpha of 0 in transparentColor turns the colour key off. Otherwise only red, green and
    // blue are compared and the pixel's own alpha plays no part in the match.
    const bool keyed = key.a > 0;
    for (int row = 0; row < height; ++row) {
        // The input has its bottom row first, so with a height of 3, output row 0 is read from
        // input row 2.
        const uint8_t* src = rgba.data() + static_cast<size_t>(height - 1 - row) * width * 4;
        const size_t base = static_cast<size_t>(row) * width;
        for (int x = 0; x < width; ++x, src += 4) {
            p.r[base + x] = src[0];
            p.g[base + x] = src[1];
            p.b[base + x] = src[2];
            // GIF pixels are either opaque or transparent, so alpha is cut at the middle: 127
            // becomes transparent, 128 stays opaque.
            p.clear[base + x] = (options.autoTransparent && src[3] < 128) ||
                                (keyed && src[0] == key.r && src[1] == key.g && src[2] == key.b);
        }
    }
}

bool PutFrame(GifWriter& w, const Planes& planes, int width, int height, const GifEncodeOptions& options,
              std::vector<GifByteType>& indices, std::string* error) {
    const bool transparent = options.autoTransparent || options.transparentColor.a > 0;
    const int mapSize = 1 << options.paletteBits;
    // With transparency, colours get the lower half of the map and the first index above them
    // marks transparent pixels. For 8 bits that is colours 0 to 127 and clearIndex 128, which no
    // quantised pixel can have taken.
    int colours = transparent ? mapSize / 2 : mapSize;
    std::vector<GifColorType> map(static_cast<size_t>(mapSize), GifColorType{0, 0, 0});
    indices.resize(static_cast<size_t>(width) * height);
    if (GifQuantizeBuffer(static_cast<unsigned>(width), static_cast<unsigned>(height), &colours,
                          const_cast<GifByteType*>(planes.r.data()), const_cast<GifByteType*>(planes.g.data()),
                          const_cast<GifByteType*>(planes.b.data()), indices.data(), map.data()) == GIF_ERROR)
        return Fail(error, "Cannot quantise a GIF frame");
    const int clearIndex = transparent ? mapSize / 2 : NO_TRANSPARENT_COLOR;
    // Must follow quantising, which gives the transparent pixels ordinary colour indexes too.
    if (transparent)
        for (size_t i = 0; i < indices.size(); ++i)
            if (planes.clear[i]) indices[i] = static_cast<GifByteType>(clearIndex);

    GraphicsControlBlock gcb{};
    // Whole frames: a transparent pixel shows the background, not the previous frame.
    gcb.DisposalMode = transparent ? DISPOSE_BACKGROUND : DISPOSE_DO_NOT;
    gcb.UserInputFlag = false;
    // At least one hundredth, because the GIF decoder reads a delay of 0 as its default of 0.1
    // seconds.
    gcb.DelayTime = std::clamp(options.delayCentiseconds, 1, 65535);
    gcb.TransparentColor = clearIndex;
    GifByteType ext[4];
    size_t length = EGifGCBToExtension(&gcb, ext);
    if (!w.Check(EGifPutExtension(w.gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), ext), error,
                 "frame timing"))
        return false;
    // Made with mapSize and not the number of colours found, since giflib accepts only powers of
    // two here; unused entries stay black.
    ColorMapObject* colourMap = GifMakeMapObject(mapSize, map.data());
    if (!colourMap) return Fail(error, "Out of memory for a GIF colour map");
    bool ok = w.Check(EGifPutImageDesc(w.gif, 0, 0, width, height, false, colourMap), error, "frame header");
    // giflib keeps its own copy of the map in the image descriptor, so this one is freed whether
    // or not the header was written.
    GifFreeMapObject(colourMap);
    for (int row = 0; ok && row < height; ++row)
        ok = w.Check(EGifPutLine(w.gif, indices.data() + static_cast<size_t>(row) * width, width), error, "pixels");
    return ok;
}

}  // namespace

int GifPaletteBitsForQuality(int quality) {
    // A higher number means fewer colours: 1 to 20 gives 8 bits, 21 to 40 gives 7, 41 to 60 gives
    // 6, 61 to 80 gives 5 and 81 to 100 gives 4.
    const int q = std::clamp(quality, 1, 100);
    return q <= 20 ? 8 : std::max(4, 8 - (q - 1) / 20);
}

bool EncodeGif(int width, int height, std::span<const std::vector<uint8_t>> frames, const GifEncodeOptions& options,
               std::vector<uint8_t>& out, std::string* error, const std::function<bool(int, int)>& progress) {
    out.clear();
    if (width < 1 || height < 1 || width > 65535 || height > 65535)
        return Fail(error, "GIF size " + std::to_string(width) + "x" + std::to_string(height) + " is out of range");
    if (frames.empty()) return Fail(error, "No frames to write into the GIF");
    if (options.paletteBits < 2 || options.paletteBits > 8)
        return Fail(error, "GIF colour maps have 2 to 8 bits, not " + std::to_string(options.paletteBits));
    const size_t frameBytes = static_cast<size_t>(width) * height * 4;
    // SplitFrame indexes by width and height without checking the frame's length, so a mismatch
    // has to be caught before anything is written.
    for (const auto& frame : frames)
        if (frame.size() != frameBytes) return Fail(error, "A GIF frame does not have the GIF's size");

    GifWriter w;
    int code = 0;
    w.gif = EGifOpen(&out, AppendBytes, &code);
    if (!w.gif) return Fail(error, "Cannot start a GIF: " + GifError(code));
    // Selects GIF89a, which the extensions need. It must come before the screen descriptor,
    // because that call writes the version. No global colour map is given there, as PutFrame
    // writes one with each frame.
    EGifSetGifVersion(w.gif, true);
    bool ok = w.Check(EGifPutScreenDesc(w.gif, width, height, 8, 0, nullptr), error, "screen") &&
              PutLoopExtension(w, options.loopCount, error);
    Planes planes;
    std::vector<GifByteType> indices;
    const int total = static_cast<int>(frames.size());
    for (int i = 0; ok && i < total; ++i) {
        SplitFrame(frames[i], width, height, options, planes);
        ok = PutFrame(w, planes, width, height, options, indices, error);
        // Called after a frame is written, with a count starting at 1. Returning false cancels the
        // file even after the last frame.
        if (ok && progress && !progress(i + 1, total)) ok = Fail(error, "The GIF was cancelled");
    }
    ok = ok && w.Close(error);
    if (!ok) {
        w.Abort();  // before clearing: closing writes the trailer
        out.clear();
    }
    return ok;
}

}  // namespace engine
