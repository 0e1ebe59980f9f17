/*
 * Converts PNG and JPEG bytes into a DecodedImage and textures back into file bytes, using libpng
 * and libjpeg. DecodeImage picks the decoder from the leading bytes. Decoders and encoders alike
 * fill a context on their own stack, pass it to a Run function and turn the outcome into a result
 * or an error message. The context carries input, output, error text and library handles, and its
 * destructor releases the handles on success and failure alike. Rows are flipped both ways, since
 * files start with the top row and textures with the bottom one.
 */
#include "engine/gfx/image_codec.h"

// clang-format off
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <png.h>
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include "engine/core/log.h"
#include "engine/data/content_limits.h"

// libpng and libjpeg report errors by longjmp to a setjmp point. Each Run* function below holds
// that point: all state lives in a context object owned by the caller, and the Run* frame and the
// callbacks keep no locals with destructors, so nothing is skipped when the jump unwinds them.

namespace engine {
namespace {

DecodedImage Failure(std::string message) {
    DecodedImage result;
    result.error = std::move(message);
    return result;
}

std::string SizeText(long long width, long long height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

DecodedImage TooLarge(long long width, long long height, int maxSide) {
    return Failure("image too large: " + SizeText(width, height) + " (at most " +
                   std::to_string(maxSide) + " on a side and " +
                   std::to_string(contentLimits().maxImagePixels) + " pixels)");
}

// Checked on the header, before any pixel memory is taken.
bool FitsLimits(unsigned long long width, unsigned long long height, int maxSide) {
    // The sides are tested first, so the product is formed only for sides within maxSide and
    // cannot wrap 64 bits. With a maxSide of 4096, a 5000x10 header fails on its width alone.
    return width <= static_cast<unsigned long long>(maxSide) &&
           height <= static_cast<unsigned long long>(maxSide) &&
           width * height <= static_cast<unsigned long long>(contentLimits().maxImagePixels);
}

// zlib's deflate shrinks data by at most about 1032:1, so image data shorter than this cannot hold
// the rows the header declares.
constexpr unsigned long long kMaxDeflateRatio = 1032;

// ---------------------------------------------------------------- PNG

struct PngErrorText {
    char text[256] = {};
};

// libpng calls this for a fatal error and it must not return. The message is copied first, cut to
// 255 characters, because the jump itself carries no text.
void PngOnError(png_structp png, png_const_charp message) {
    auto* error = static_cast<PngErrorText*>(png_get_error_ptr(png));
    std::snprintf(error->text, sizeof error->text, "%s", message ? message : "unknown error");
    png_longjmp(png, 1);
}

// An empty handler keeps libpng from printing warnings to stderr; they do not fail the call.
void PngOnWarning(png_structp, png_const_charp) {}

// State of one PNG decode. offset counts the consumed bytes of input and never exceeds its size;
// png and info are null until created.
struct PngReadContext {
    PngErrorText error;
    std::span<const uint8_t> input;
    size_t offset = 0;
    png_structp png = nullptr;
    png_infop info = nullptr;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    std::vector<png_bytep> rows;
    int maxSide = kMaxTextureSize;
    bool tooLarge = false;

    ~PngReadContext() {
        // info is still null if creating it failed after png was created.
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
};

void PngReadBytes(png_structp png, png_bytep out, png_size_t length) {
    auto* ctx = static_cast<PngReadContext*>(png_get_io_ptr(png));
    // A short read is an error, not a partial copy. Comparing against the remaining count cannot
    // wrap as offset + length could: with 100 bytes of input and offset 90, a request for 11
    // fails.
    if (length > ctx->input.size() - ctx->offset) png_error(png, "unexpected end of data (truncated file)");
    std::memcpy(out, ctx->input.data() + ctx->offset, length);
    ctx->offset += length;
}

// On false, either ctx.tooLarge is set or ctx.error.text says why. A failed allocation leaves as
// std::bad_alloc for DecodePng to catch.
bool RunPngRead(PngReadContext& ctx) {
    // Must come before the libpng calls that can fail: an error in any of them returns here with a
    // nonzero value.
    if (setjmp(png_jmpbuf(ctx.png))) return false;
    png_set_read_fn(ctx.png, &ctx, PngReadBytes);
    // The size limit is checked here, once the header's checksum is known good, with a clearer
    // message than libpng's own limit gives.
    png_set_user_limits(ctx.png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_read_info(ctx.png, ctx.info);

    png_uint_32 width = 0, height = 0;
    int depth = 0, colorType = 0;
    png_get_IHDR(ctx.png, ctx.info, &width, &height, &depth, &colorType, nullptr, nullptr, nullptr);
    // The user limits keep both sides within 31 bits, so the casts preserve them. They are stored
    // before the check so that a refusal can name them.
    ctx.width = static_cast<int>(width);
    ctx.height = static_cast<int>(height);
    if (!FitsLimits(width, height, ctx.maxSide)) {
        ctx.tooLarge = true;
        return false;
    }
    // Every row starts with a filter byte.
    const unsigned long long rawBytes =
        static_cast<unsigned long long>(height) *
        (1 + (static_cast<unsigned long long>(width) * png_get_channels(ctx.png, ctx.info) * depth + 7) / 8);
    // png_read_info stops where the image data starts, so the rest of the input is an upper bound
    // for the compressed rows. A 4000x4000 8-bit RGBA image has 4000 * 16001 = 64004000 raw bytes
    // and needs at least 62020 bytes here; with fewer it is refused before the pixel buffer is
    // allocated.
    const unsigned long long present = ctx.input.size() - ctx.offset;
    if (present * kMaxDeflateRatio < rawBytes) {
        std::snprintf(ctx.error.text, sizeof ctx.error.text,
                      "%ux%u declared, but only %llu bytes of image data follow (truncated file)", width,
                      height, present);
        return false;
    }
    // Everything becomes 8-bit RGBA.
    bool hasTransparency = png_get_valid(ctx.png, ctx.info, PNG_INFO_tRNS) != 0;
    // Which conversions apply depends on the file. A 4-bit grey image without transparency is
    // widened to 8 bits, spread to three equal channels and given an opaque fourth byte. Palette
    // images take the palette step instead, which also unpacks indices narrower than 8 bits.
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(ctx.png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(ctx.png);
    if (hasTransparency) png_set_tRNS_to_alpha(ctx.png);
    if (depth == 16) png_set_scale_16(ctx.png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(ctx.png);
    // The filler supplies the fourth byte only when neither an alpha channel nor a tRNS chunk
    // does; 0xFF makes those pixels opaque.
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !hasTransparency) {
        png_set_filler(ctx.png, 0xFF, PNG_FILLER_AFTER);
    }
    // Lets png_read_image merge the passes of an interlaced file. Like the conversions, it has to
    // be requested before the info is updated.
    png_set_interlace_handling(ctx.png);
    png_read_update_info(ctx.png, ctx.info);
    // The updated info describes the converted rows. png_read_image writes this many bytes through
    // each row pointer, so a size above width * 4 would run into the neighbouring row.
    if (png_get_rowbytes(ctx.png, ctx.info) != static_cast<size_t>(width) * 4) {
        png_error(ctx.png, "unexpected pixel layout after conversion to RGBA");
    }

    size_t stride = static_cast<size_t>(width) * 4;
    // pixels reaches its final size before the row pointers are taken, as a later resize could
    // leave them dangling. For height 3, file rows 0, 1 and 2 go to buffer rows 2, 1 and 0.
    ctx.pixels.resize(stride * height);
    ctx.rows.resize(height);
    // The file's first row is the texture's top row.
    for (png_uint_32 i = 0; i < height; ++i) ctx.rows[i] = ctx.pixels.data() + (height - 1 - i) * stride;
    png_read_image(ctx.png, ctx.rows.data());
    return true;
}

DecodedImage DecodePng(std::span<const uint8_t> bytes, int maxSide) {
    PngReadContext ctx;
    ctx.input = bytes;
    ctx.maxSide = maxSide;
    ctx.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &ctx.error, PngOnError, PngOnWarning);
    if (ctx.png) ctx.info = png_create_info_struct(ctx.png);
    if (!ctx.png || !ctx.info) return Failure("PNG: out of memory");
    bool ok = false;
    try {
        ok = RunPngRead(ctx);
    } catch (const std::bad_alloc&) {
        // The large allocations come after the header is read, so the dimensions are known here.
        return Failure("PNG: out of memory for a " + SizeText(ctx.width, ctx.height) + " image");
    }
    // A size refusal leaves the error text empty, so it has to be told apart before the general
    // failure.
    if (ctx.tooLarge) return TooLarge(ctx.width, ctx.height, maxSide);
    if (!ok) return Failure(std::string("invalid PNG data: ") + ctx.error.text);
    DecodedImage result;
    result.ok = true;
    result.width = ctx.width;
    result.height = ctx.height;
    result.format = TextureFormat::RGBA32;
    result.pixels = std::move(ctx.pixels);
    return result;
}

struct PngWriteContext {
    PngErrorText error;
    png_structp png = nullptr;
    png_infop info = nullptr;
    const Texture* texture = nullptr;
    std::vector<uint8_t> out;

    ~PngWriteContext() {
        if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    }
};

void PngWriteBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* ctx = static_cast<PngWriteContext*>(png_get_io_ptr(png));
    // A C++ exception must not travel through libpng's C frames, so it becomes a flag. png_error
    // is called after the handler has ended, since jumping out of a catch block would skip the
    // exception's cleanup.
    bool failed = false;
    try {
        ctx->out.insert(ctx->out.end(), data, data + length);
    } catch (...) {
        failed = true;
    }
    if (failed) png_error(png, "out of memory");
}

void PngFlush(png_structp) {}

bool RunPngWrite(PngWriteContext& ctx) {
    if (setjmp(png_jmpbuf(ctx.png))) return false;
    const Texture& texture = *ctx.texture;
    // The colour type tells png_write_row how many bytes to read per pixel (4, 3 or 1), so it has
    // to match the texture's format.
    int colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    if (texture.format() == TextureFormat::RGB24) colorType = PNG_COLOR_TYPE_RGB;
    if (texture.format() == TextureFormat::R8) colorType = PNG_COLOR_TYPE_GRAY;
    png_set_write_fn(ctx.png, &ctx, PngWriteBytes, PngFlush);
    png_set_IHDR(ctx.png, ctx.info, texture.width(), texture.height(), 8, colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(ctx.png, ctx.info);
    const uint8_t* base = texture.GetRawTextureData().data();
    size_t stride = texture.rowBytes();
    // Walking down from the last row puts the top row first without a flipped copy. y is signed so
    // that the loop can end below 0.
    for (int y = texture.height() - 1; y >= 0; --y) png_write_row(ctx.png, base + y * stride);
    png_write_end(ctx.png, nullptr);
    return true;
}

// ---------------------------------------------------------------- JPEG

struct JpegErrorManager {
    jpeg_error_mgr base;  // first: libjpeg hands back a pointer to it
    std::jmp_buf jump;
    char text[JMSG_LENGTH_MAX];
};

// libjpeg requires that error_exit does not return. Its err pointer addresses base, and so also
// the JpegErrorManager around it, which holds the text and the jump point.
[[noreturn]] void JpegOnError(j_common_ptr cinfo) {
    auto* error = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, error->text);
    std::longjmp(error->jump, 1);
}

// Warnings that mean the pixels are damaged fail the decode; other warnings and traces are ignored.
void JpegOnMessage(j_common_ptr cinfo, int level) {
    // libjpeg passes -1 for warnings and 0 or more for trace messages.
    if (level != -1) return;
    int code = cinfo->err->msg_code;
    if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER || code == JWRN_HUFF_BAD_CODE ||
        code == JWRN_MUST_RESYNC) {
        JpegOnError(cinfo);
    }
}

// Call this before creating the codec object, which can already report errors through cinfo->err.
// jpeg_std_error fills in every callback, so the two overrides must follow it.
void JpegInstallErrors(j_common_ptr cinfo, JpegErrorManager& error) {
    cinfo->err = jpeg_std_error(&error.base);
    error.base.error_exit = JpegOnError;
    error.base.emit_message = JpegOnMessage;
}

// Memory source. At the end of the data it supplies one end-of-image marker: an image missing
// only its final marker still decodes, while a scan cut short reports damaged data
// (JWRN_HIT_MARKER, fatal above). Running out a second time is an error.
struct JpegSource {
    jpeg_source_mgr base;  // first: libjpeg holds a pointer to it
    bool reachedEnd = false;
};

void JpegSourceInit(j_decompress_ptr) {}
boolean JpegSourceFill(j_decompress_ptr cinfo) {
    static const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};
    auto* source = reinterpret_cast<JpegSource*>(cinfo->src);
    if (source->reachedEnd) ERREXIT(cinfo, JERR_INPUT_EOF);
    // DecodeJpeg also reads this flag, to report a failed decode as truncated data.
    source->reachedEnd = true;
    source->base.next_input_byte = kEndOfImage;
    source->base.bytes_in_buffer = 2;
    return TRUE;
}
// Moves past count bytes, refilling when they exceed the buffer. With 10 bytes left, skipping 12
// also uses up the supplied end marker, while skipping 13 needs a second fill, which raises the
// error.
void JpegSourceSkip(j_decompress_ptr cinfo, long count) {
    if (count <= 0) return;
    jpeg_source_mgr* source = cinfo->src;
    while (static_cast<unsigned long>(count) > source->bytes_in_buffer) {
        count -= static_cast<long>(source->bytes_in_buffer);
        source->bytes_in_buffer = 0;
        JpegSourceFill(cinfo);
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= static_cast<size_t>(count);
}
void JpegSourceTerm(j_decompress_ptr) {}

// State of one JPEG decode. cinfo points into error and source, so the context must not move while
// in use. Zeroing cinfo lets the destructor run even if creation failed before anything was
// allocated.
struct JpegReadContext {
    jpeg_decompress_struct cinfo{};
    JpegErrorManager error{};
    JpegSource source{};
    std::span<const uint8_t> input;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> cmykRow;
    int maxSide = kMaxTextureSize;
    bool tooLarge = false;

    ~JpegReadContext() { jpeg_destroy_decompress(&cinfo); }
};

bool RunJpegRead(JpegReadContext& ctx) {
    JpegInstallErrors(reinterpret_cast<j_common_ptr>(&ctx.cinfo), ctx.error);
    if (setjmp(ctx.error.jump)) return false;
    jpeg_create_decompress(&ctx.cinfo);
    // The whole input is one buffer, so the fill callback runs only once these bytes are used up.
    ctx.source.base.next_input_byte = ctx.input.data();
    ctx.source.base.bytes_in_buffer = ctx.input.size();
    ctx.source.base.init_source = JpegSourceInit;
    ctx.source.base.fill_input_buffer = JpegSourceFill;
    ctx.source.base.skip_input_data = JpegSourceSkip;
    ctx.source.base.resync_to_restart = jpeg_resync_to_restart;
    ctx.source.base.term_source = JpegSourceTerm;
    ctx.cinfo.src = &ctx.source.base;
    jpeg_read_header(&ctx.cinfo, TRUE);

    if (!FitsLimits(ctx.cinfo.image_width, ctx.cinfo.image_height, ctx.maxSide)) {
        ctx.tooLarge = true;
        return false;
    }
    // libjpeg turns YCCK into CMYK but neither into RGB, so four-channel files are decoded as CMYK
    // and reduced in the row loop. Other files, grey ones included, are requested as RGB.
    bool cmyk = ctx.cinfo.jpeg_color_space == JCS_CMYK || ctx.cinfo.jpeg_color_space == JCS_YCCK;
    ctx.cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&ctx.cinfo);
    // The row buffers below hold exactly 3 or 4 bytes per pixel; a larger count would overrun
    // them.
    if (ctx.cinfo.output_components != (cmyk ? 4 : 3)) {
        std::snprintf(ctx.error.text, sizeof ctx.error.text, "unsupported colour layout (%d components)",
                      ctx.cinfo.output_components);
        return false;
    }

    ctx.width = static_cast<int>(ctx.cinfo.output_width);
    ctx.height = static_cast<int>(ctx.cinfo.output_height);
    size_t stride = static_cast<size_t>(ctx.width) * 3;
    if (cmyk) ctx.cmykRow.resize(static_cast<size_t>(ctx.width) * 4);
    // Adobe writes CMYK inverted (255 = no ink).
    bool inverted = ctx.cinfo.saw_Adobe_marker;
    // Rows are stored in file order as they decode, so a file cut short never takes the memory of
    // the size it declares; they are flipped into texture order at the end.
    while (ctx.cinfo.output_scanline < ctx.cinfo.output_height) {
        const size_t fileRow = ctx.cinfo.output_scanline;
        // The buffer doubles but stops at the full image: for 5 rows it grows to 1, 2, 4 and then
        // 5 rows.
        if (ctx.pixels.size() < (fileRow + 1) * stride)
            ctx.pixels.resize(std::min(std::max(ctx.pixels.size() * 2, (fileRow + 1) * stride),
                                       stride * static_cast<size_t>(ctx.height)));
        // Taken after the resize, which may have moved the buffer.
        uint8_t* dest = ctx.pixels.data() + fileRow * stride;
        // A CMYK row needs 4 bytes per pixel where dest has 3, so it is decoded into a side row
        // first.
        JSAMPROW row = cmyk ? ctx.cmykRow.data() : dest;
        if (jpeg_read_scanlines(&ctx.cinfo, &row, 1) != 1) {
            std::snprintf(ctx.error.text, sizeof ctx.error.text, "decoder stopped before the last row");
            return false;
        }
        if (cmyk) {
            const uint8_t* p = ctx.cmykRow.data();
            for (int x = 0; x < ctx.width; ++x, p += 4) {
                int c = p[0], m = p[1], y = p[2], k = p[3];
                // From here on 255 means no ink, so multiplying by k darkens each channel, and +
                // 127 rounds to nearest. With c = 0 and k = 127 in a file that is not inverted,
                // they become 255 and 128, and red is (255 * 128 + 127) / 255 = 128.
                if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
                dest[x * 3] = static_cast<uint8_t>((c * k + 127) / 255);
                dest[x * 3 + 1] = static_cast<uint8_t>((m * k + 127) / 255);
                dest[x * 3 + 2] = static_cast<uint8_t>((y * k + 127) / 255);
            }
        }
    }
    // Rows are swapped from both ends inwards; with an odd height the middle row stays put.
    for (int top = 0, bottom = ctx.height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(ctx.pixels.begin() + top * stride, ctx.pixels.begin() + (top + 1) * stride,
                         ctx.pixels.begin() + bottom * stride);
    // All rows are in; what follows the image data (normally just the end marker) is not needed.
    return true;
}

DecodedImage DecodeJpeg(std::span<const uint8_t> bytes, int maxSide) {
    JpegReadContext ctx;
    ctx.input = bytes;
    ctx.maxSide = maxSide;
    bool ok = false;
    try {
        ok = RunJpegRead(ctx);
    } catch (const std::bad_alloc&) {
        return Failure("JPEG: out of memory for a " + SizeText(ctx.width, ctx.height) + " image");
    }
    // ctx.width and ctx.height are set only after the size check, so the message uses the header's
    // values.
    if (ctx.tooLarge) return TooLarge(ctx.cinfo.image_width, ctx.cinfo.image_height, maxSide);
    // Running out of data can surface as some other decoder error, so the flag is tested first and
    // the decoder's own text goes in the brackets.
    if (!ok && ctx.source.reachedEnd) {
        return Failure(std::string("invalid JPEG data: unexpected end of data (truncated file; ") +
                       ctx.error.text + ")");
    }
    if (!ok) return Failure(std::string("invalid JPEG data: ") + ctx.error.text);
    DecodedImage result;
    result.ok = true;
    result.width = ctx.width;
    result.height = ctx.height;
    result.format = TextureFormat::RGB24;
    result.pixels = std::move(ctx.pixels);
    return result;
}

struct JpegWriteContext {
    jpeg_compress_struct cinfo{};
    JpegErrorManager error{};
    const Texture* texture = nullptr;
    int quality = 75;
    unsigned char* buffer = nullptr;  // malloc'd by libjpeg's memory destination
    unsigned long size = 0;
    // One row reduced to RGB, sized by EncodeToJPG and used only for RGBA32 textures.
    std::vector<uint8_t> row;

    ~JpegWriteContext() {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
    }
};

bool RunJpegWrite(JpegWriteContext& ctx) {
    JpegInstallErrors(reinterpret_cast<j_common_ptr>(&ctx.cinfo), ctx.error);
    if (setjmp(ctx.error.jump)) return false;
    const Texture& texture = *ctx.texture;
    bool grey = texture.format() == TextureFormat::R8;
    jpeg_create_compress(&ctx.cinfo);
    // Starting from a null buffer and size 0 makes libjpeg allocate the output;
    // jpeg_finish_compress sets the final address and length.
    jpeg_mem_dest(&ctx.cinfo, &ctx.buffer, &ctx.size);
    ctx.cinfo.image_width = static_cast<JDIMENSION>(texture.width());
    ctx.cinfo.image_height = static_cast<JDIMENSION>(texture.height());
    ctx.cinfo.input_components = grey ? 1 : 3;
    ctx.cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on in_color_space, so it must be set before this call. Quality comes
    // after, because the defaults reset the quantisation tables.
    jpeg_set_defaults(&ctx.cinfo);
    // TRUE keeps table entries within 8 bits, as baseline JPEG needs, even at low quality.
    jpeg_set_quality(&ctx.cinfo, ctx.quality, TRUE);
    jpeg_start_compress(&ctx.cinfo, TRUE);
    const uint8_t* base = texture.GetRawTextureData().data();
    size_t stride = texture.rowBytes();
    int height = texture.height();
    while (ctx.cinfo.next_scanline < ctx.cinfo.image_height) {
        // next_scanline counts from the top of the file: at height 4, scanline 0 reads texture row
        // 3.
        const uint8_t* src = base + (height - 1 - static_cast<int>(ctx.cinfo.next_scanline)) * stride;
        // RGB24 and R8 rows are passed in place. The cast is needed because libjpeg takes
        // non-const rows, though compression only reads them.
        JSAMPROW row = const_cast<JSAMPROW>(src);
        if (texture.format() == TextureFormat::RGBA32) {
            // Alpha is left out, not blended, so transparent pixels keep their stored colour.
            for (int x = 0; x < texture.width(); ++x) {
                ctx.row[x * 3] = src[x * 4];
                ctx.row[x * 3 + 1] = src[x * 4 + 1];
                ctx.row[x * 3 + 2] = src[x * 4 + 2];
            }
            row = ctx.row.data();
        }
        jpeg_write_scanlines(&ctx.cinfo, &row, 1);
    }
    jpeg_finish_compress(&ctx.cinfo);
    return true;
}

// Refuses a texture without pixel data before a Run function computes row addresses from it.
bool CanEncode(const Texture& texture, const char* what) {
    if (texture.GetRawTextureData().empty()) {
        Log::Error(std::string(what) + ": texture '" + texture.name() + "' has no pixels (" +
                   SizeText(texture.width(), texture.height()) + ")");
        return false;
    }
    return true;
}

}  // namespace

ImageFileType DetectImageType(std::span<const uint8_t> bytes) {
    static constexpr uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Lengths are tested before bytes are read, so empty or short input gives Unknown.
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPng, 8) == 0) return ImageFileType::Png;
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        return ImageFileType::Jpeg;
    return ImageFileType::Unknown;
}

DecodedImage DecodeImage(std::span<const uint8_t> bytes, int maxSide) {
    if (bytes.empty()) return Failure("no image data (0 bytes)");
    // A negative maxSide becomes 0, which refuses every image; cast to unsigned in FitsLimits, it
    // would act as a huge limit.
    maxSide = std::clamp(maxSide, 0, kMaxTextureSize);
    switch (DetectImageType(bytes)) {
        case ImageFileType::Png:
            return DecodePng(bytes, maxSide);
        case ImageFileType::Jpeg:
            return DecodeJpeg(bytes, maxSide);
        case ImageFileType::Unknown:
            break;
    }
    return Failure("unsupported image format: the data is neither PNG nor JPEG (" +
                   std::to_string(bytes.size()) + " bytes)");
}

std::vector<uint8_t> EncodeToPNG(const Texture& texture) {
    if (!CanEncode(texture, "EncodeToPNG")) return {};
    PngWriteContext ctx;
    ctx.texture = &texture;
    ctx.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &ctx.error, PngOnError, PngOnWarning);
    if (ctx.png) ctx.info = png_create_info_struct(ctx.png);
    bool ok = false;
    if (ctx.png && ctx.info) {
        try {
            ok = RunPngWrite(ctx);
        } catch (const std::bad_alloc&) {
            std::snprintf(ctx.error.text, sizeof ctx.error.text, "out of memory");
        }
    } else {
        std::snprintf(ctx.error.text, sizeof ctx.error.text, "out of memory");
    }
    if (!ok) {
        Log::Error(std::string("EncodeToPNG: ") + ctx.error.text);
        return {};
    }
    // out is a member, so without std::move it would be copied.
    return std::move(ctx.out);
}

std::vector<uint8_t> EncodeToJPG(const Texture& texture, int quality) {
    if (!CanEncode(texture, "EncodeToJPG")) return {};
    JpegWriteContext ctx;
    ctx.texture = &texture;
    ctx.quality = Mathf::Clamp(quality, 1, 100);
    bool ok = false;
    try {
        // Sized before RunJpegWrite, which indexes the row without checking it.
        if (texture.format() == TextureFormat::RGBA32)
            ctx.row.resize(static_cast<size_t>(texture.width()) * 3);
        ok = RunJpegWrite(ctx);
    } catch (const std::bad_alloc&) {
        std::snprintf(ctx.error.text, sizeof ctx.error.text, "out of memory");
    }
    if (!ok) {
        Log::Error(std::string("EncodeToJPG: ") + ctx.error.text);
        return {};
    }
    // Copied because the context frees its buffer on return.
    return std::vector<uint8_t>(ctx.buffer, ctx.buffer + ctx.size);
}

}  // namespace engine
