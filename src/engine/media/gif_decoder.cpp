/*
 * Reads GIF files through giflib record by record, either to measure them or to composite their
 * frames. ReadGifInfo and DecodeGif both run GifReader::Read, so the same size, frame and memory
 * limits hold for both. When decoding, one canvas is carried from image to image: it is drawn on,
 * copied out, then adjusted as the image's disposal mode asks. DecodeGif creates textures only
 * after the whole file has been read, so a failed read creates none. A GifReader serves a single
 * Read, which opens the file that the destructor closes.
 */
#include "engine/media/gif_decoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <system_error>

#include "engine/core/asset.h"
#include "engine/gfx/texture2d.h"

namespace engine {
namespace {

// Code 0 means giflib recorded no error of its own, and GifErrorString gives null for codes it
// does not know.
std::string GifError(int code) {
    if (code == 0) return "not a complete GIF file";
    const char* text = GifErrorString(code);
    return text ? text : "unknown error " + std::to_string(code);
}

// GIF delays count hundredths of a second: 5 gives 0.05, while 0 gives the default of 0.1.
double DelaySeconds(int hundredths) { return hundredths > 0 ? hundredths / 100.0 : kDefaultGifFrameDelay; }

// Walks a GIF record by record; with `decode` it composites every frame into `out`.
class GifReader {
public:
    GifReader(const std::filesystem::path& path, const GifLimits& limits) : path_(path), limits_(limits) {}
    ~GifReader() {
        if (gif_) {
            int ignored = 0;
            DGifCloseFile(gif_, &ignored);
        }
    }

    // Without decode, frames and delays are not touched and may be null. On failure info holds
    // nothing but the error, while frames and delays may already hold the images read before it.
    bool Read(bool decode, GifInfo& info, std::vector<std::vector<uint8_t>>* frames,
              std::vector<double>* delays) {
        std::error_code ec;
        auto status = std::filesystem::status(path_, ec);
        if (!std::filesystem::exists(status)) return Fail(info, "GIF file not found: " + path_.string());
        if (!std::filesystem::is_regular_file(status)) return Fail(info, "Not a GIF file: " + path_.string());
        int code = 0;
        gif_ = DGifOpenFileName(path_.c_str(), &code);
        if (!gif_) return Fail(info, "Cannot read GIF " + path_.string() + ": " + GifError(code));
        int w = gif_->SWidth, h = gif_->SHeight;
        if (w <= 0 || h <= 0) return Fail(info, "GIF " + path_.string() + " has no picture size");
        // The product is taken in 64 bits, because limits with a larger maxSide could let two int
        // sides overflow.
        if (w > limits_.maxSide || h > limits_.maxSide || static_cast<int64_t>(w) * h > limits_.maxPixels) {
            return Fail(info, "GIF " + path_.string() + " is too large: " + std::to_string(w) + "x" +
                                  std::to_string(h) + " (at most " + std::to_string(limits_.maxSide) +
                                  " a side and " + std::to_string(limits_.maxPixels) + " pixels)");
        }
        info.width = w;
        info.height = h;
        const size_t frameBytes = static_cast<size_t>(w) * h * 4;

        // Taken at the first frame, so a file that declares a screen and holds no picture costs nothing.
        std::vector<uint8_t> canvas;
        std::vector<uint8_t> saved;
        std::vector<GifPixelType> line;
        // Applies to the next image. These defaults stand for an image that has no graphics
        // control extension before it.
        GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
        int count = 0;
        for (;;) {
            GifRecordType type = UNDEFINED_RECORD_TYPE;
            if (DGifGetRecordType(gif_, &type) == GIF_ERROR) return Corrupt(info);
            if (type == TERMINATE_RECORD_TYPE) break;
            if (type == EXTENSION_RECORD_TYPE) {
                int extCode = 0;
                GifByteType* ext = nullptr;
                if (DGifGetExtension(gif_, &extCode, &ext) == GIF_ERROR) return Corrupt(info);
                // ext[0] is the length of the block and its data starts at ext + 1. A block
                // shorter than four bytes is passed over and leaves gcb as it was.
                if (extCode == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) {
                    if (DGifExtensionToGCB(ext[0], ext + 1, &gcb) == GIF_ERROR) return Corrupt(info);
                }
                // The remaining sub-blocks must be read until ext becomes null, or the next record
                // would be looked for in the middle of this extension.
                while (ext) {
                    if (DGifGetExtensionNext(gif_, &ext) == GIF_ERROR) return Corrupt(info);
                }
                continue;
            }
            if (type != IMAGE_DESC_RECORD_TYPE) continue;
            if (DGifGetImageDesc(gif_) == GIF_ERROR) return Corrupt(info);
            if (++count > limits_.maxFrames) {
                return Fail(info, "GIF " + path_.string() + " has too many frames (at most " +
                                      std::to_string(limits_.maxFrames) + ")");
            }
            // Dividing the budget avoids overflow in frameBytes * count; count is at least 1 here.
            // With the default 512 MB and a 1000x1000 screen, a frame takes 4000000 bytes, so
            // frame 134 still fits and frame 135 is refused.
            if (frameBytes > limits_.maxDecodedBytes / static_cast<size_t>(count)) {
                return Fail(info, "GIF " + path_.string() + " is too large to decode (more than " +
                                      std::to_string(limits_.maxDecodedBytes >> 20) + " MB of pixels)");
            }
            double delay = DelaySeconds(gcb.DelayTime);
            if (count == 1) info.frameDelay = delay;
            const GifImageDesc& desc = gif_->Image;
            if (desc.Width <= 0 || desc.Height <= 0 || desc.Width > 65535 || desc.Height > 65535)
                return Fail(info, "GIF " + path_.string() + " has a frame without a size");
            if (!decode) {
                if (!SkipPixels()) return Corrupt(info);
            } else {
                // Zero bytes are transparent black, so places that no image has drawn on stay
                // transparent.
                if (canvas.empty()) canvas.assign(frameBytes, 0);
                // Has to be copied before DrawImage changes the canvas; it is put back once the
                // frame has been stored.
                if (gcb.DisposalMode == DISPOSE_PREVIOUS) saved = canvas;
                if (!DrawImage(canvas, line, gcb.TransparentColor)) return Corrupt(info);
                // DrawImage returns true for an image without a colour map if its data could be
                // skipped, so that case is reported here with its own message and not as
                // corruption.
                if (!missingColors_.empty()) return Fail(info, missingColors_);
                // Stored before disposal, which decides only what the next image is drawn over.
                frames->push_back(canvas);
                delays->push_back(delay);
                // Prepare the canvas for the next frame.
                if (gcb.DisposalMode == DISPOSE_BACKGROUND) {
                    ClearRect(canvas, desc);
                } else if (gcb.DisposalMode == DISPOSE_PREVIOUS) {
                    canvas = saved;
                }
            }
            // A control block belongs to one image. Without this reset its delay, disposal and
            // transparent index would carry over to a following image that has none.
            gcb = GraphicsControlBlock{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
        }
        if (count == 0) return Fail(info, "GIF " + path_.string() + " has no frames");
        info.frameCount = count;
        info.ok = true;
        return true;
    }

private:
    bool Fail(GifInfo& info, std::string message) {
        info = GifInfo{};
        info.error = std::move(message);
        return false;
    }
    // Needs gif_ to be open, since the reason is taken from its Error field.
    bool Corrupt(GifInfo& info) {
        return Fail(info, "GIF " + path_.string() + " is corrupt or truncated: " + GifError(gif_->Error));
    }

    // Reads the image's compressed blocks without decompressing them, until block becomes null,
    // which leaves the file at the next record. Truncation is noticed here but damaged codes
    // inside a block are not, so a file can pass ReadGifInfo and still fail in DecodeGif.
    bool SkipPixels() {
        int codeSize = 0;
        GifByteType* block = nullptr;
        if (DGifGetCode(gif_, &codeSize, &block) == GIF_ERROR) return false;
        while (block) {
            if (DGifGetCodeNext(gif_, &block) == GIF_ERROR) return false;
        }
        return true;
    }

    // Rows of the image in the order an interlaced file stores them.
    static std::vector<int> RowOrder(int height, bool interlaced) {
        std::vector<int> rows;
        rows.reserve(height);
        if (!interlaced) {
            for (int y = 0; y < height; ++y) rows.push_back(y);
            return rows;
        }
        // Four passes, each with its first row and step. A height of 10 gives rows 0, 8, then 4,
        // then 2, 6, then 1, 3, 5, 7, 9.
        const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int y = start[pass]; y < height; y += step[pass]) rows.push_back(y);
        return rows;
    }

    // Draws the current image over the canvas (row 0 at the top here), skipping transparent pixels.
    bool DrawImage(std::vector<uint8_t>& canvas, std::vector<GifPixelType>& line, int transparent) {
        const GifImageDesc& desc = gif_->Image;
        // The image's own colour map takes precedence over the one shared by the whole file.
        const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif_->SColorMap;
        if (!map) {
            missingColors_ = "GIF " + path_.string() + " has a frame without colours";
            return SkipPixels();
        }
        const int w = gif_->SWidth, h = gif_->SHeight;
        line.resize(desc.Width);
        for (int row : RowOrder(desc.Height, desc.Interlace)) {
            // Lines come strictly in file order, so a line must be read even when its row lies
            // outside the screen; skipping the call would shift the lines after it.
            if (DGifGetLine(gif_, line.data(), desc.Width) == GIF_ERROR) return false;
            int y = desc.Top + row;
            if (y < 0 || y >= h) continue;
            uint8_t* out = canvas.data() + static_cast<size_t>(y) * w * 4;
            for (int i = 0; i < desc.Width; ++i) {
                int x = desc.Left + i;
                int index = line[i];
                // Such pixels leave the canvas showing what earlier images drew. Without a
                // transparent colour the value is -1, which no index equals.
                if (x < 0 || x >= w || index == transparent || index >= map->ColorCount) continue;
                const GifColorType& c = map->Colors[index];
                uint8_t* px = out + static_cast<size_t>(x) * 4;
                px[0] = c.Red;
                px[1] = c.Green;
                px[2] = c.Blue;
                px[3] = 255;
            }
        }
        return true;
    }

    // Clears to transparent, not to the file's background colour. The rectangle is clipped to the
    // screen: on a screen 100 wide, Left 90 and Width 20 clear columns 90 to 99.
    void ClearRect(std::vector<uint8_t>& canvas, const GifImageDesc& desc) const {
        const int w = gif_->SWidth, h = gif_->SHeight;
        int x0 = std::clamp(desc.Left, 0, w), x1 = std::clamp(desc.Left + desc.Width, 0, w);
        int y0 = std::clamp(desc.Top, 0, h), y1 = std::clamp(desc.Top + desc.Height, 0, h);
        for (int y = y0; y < y1; ++y)
            std::memset(canvas.data() + (static_cast<size_t>(y) * w + x0) * 4, 0,
                        static_cast<size_t>(x1 - x0) * 4);
    }

    std::filesystem::path path_;
    GifLimits limits_;
    GifFileType* gif_ = nullptr;
    std::string missingColors_;
};

}  // namespace

GifInfo ReadGifInfo(const std::filesystem::path& path, const GifLimits& limits) {
    GifInfo info;
    GifReader(path, limits).Read(false, info, nullptr, nullptr);
    return info;
}

// Skips textures that are already gone. Clearing the list makes a repeated call do nothing.
void GifAnimation::DestroyFrames() {
    for (auto& frame : frames)
        if (frame) Object::DestroyImmediate(frame.get());
    frames.clear();
}

GifAnimation DecodeGif(const std::filesystem::path& path, const GifLimits& limits) {
    GifAnimation result;
    GifInfo info;
    std::vector<std::vector<uint8_t>> pixels;
    // The reader is a temporary, so the file is closed again before the first texture is created.
    if (!GifReader(path, limits).Read(true, info, &pixels, &result.delays)) {
        // Delays of images read before the failure are already in the result, unlike the pixels,
        // which are local.
        result.delays.clear();
        result.error = info.error;
        return result;
    }
    result.width = info.width;
    result.height = info.height;
    const size_t rowBytes = static_cast<size_t>(info.width) * 4;
    for (size_t i = 0; i < pixels.size(); ++i) {
        Texture2D& texture = AssetStore::Create<Texture2D>(info.width, info.height);
        texture.SetName(path.filename().string() + " frame " + std::to_string(i));
        // The file stores the top row first; textures keep the bottom row first.
        std::span<uint8_t> out = texture.GetRawTextureData();
        for (int y = 0; y < info.height; ++y)
            std::memcpy(out.data() + static_cast<size_t>(info.height - 1 - y) * rowBytes,
                        pixels[i].data() + static_cast<size_t>(y) * rowBytes, rowBytes);
        texture.Apply();
        result.frames.push_back(texture);
        // Releases this frame's memory at once, which clear() would not do, so the animation is
        // not held twice in full while the textures are built.
        std::vector<uint8_t>().swap(pixels[i]);
    }
    result.ok = true;
    return result;
}

}  // namespace engine
