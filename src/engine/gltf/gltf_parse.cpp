/*
 * Reads a .gltf or .glb file and either converts it to plain ModelData or just collects the uris
 * it links to. Both routes share one front end that loads the bytes, checks the GLB container,
 * parses the JSON and settles version and extensions before anything larger starts. A full parse
 * then resolves the links, lets tinygltf load through callbacks that reach just the resolved
 * files, and decodes images along the way. Conversion runs materials, skins, nodes, then
 * animations through one ConvertContext that carries the source model, the output, the warnings
 * and the first error. The first failure ends the work, and a failed parse hands back an empty
 * model.
 */
#include "engine/gltf/gltf_parse.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string_view>
#include <system_error>

#include "engine/data/content_limits.h"
#include "engine/data/files.h"
#include "engine/data/json_parse.h"
#include "engine/gfx/image_codec.h"
#include "engine/gltf/gltf_convention.h"
#include "engine/gltf/gltf_convert.h"
#include "engine/gltf/gltf_links.h"
#include "engine/gltf/tinygltf_config.h"

namespace engine::gltf {
namespace fs = std::filesystem;
namespace {

using nlohmann::json;

// Chunk types are compared after a little-endian read, so the file bytes 4A 53 4F 4E ('J', 'S',
// 'O', 'N') become 0x4E4F534A, with the first character in the lowest byte.
constexpr uint32_t kChunkJson = 0x4E4F534A;  // "JSON"
constexpr uint32_t kChunkBin = 0x004E4942;   // "BIN\0"

// Required extensions the importer handles (others fail the import).
const std::set<std::string> kSupportedRequired = {"KHR_materials_unlit"};
// Tested on its own before the supported set is consulted, so a Draco model gets its own error
// kind instead of the general one for unknown extensions.
const char* const kDraco = "KHR_draco_mesh_compression";

// Builds the number byte by byte, so neither the machine's byte order nor the pointer's alignment
// matters. The casts come before the shifts because a byte promoted to int and shifted by 24 could
// run into the sign bit. The bytes 02 00 00 00 give 2. Four bytes must be readable at p.
uint32_t LittleEndian32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The size test has to come first, or memcmp would read past a very short file. Whatever does not
// start with the magic is treated as .gltf text and left to the JSON parser to judge.
bool IsGlb(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0;
}

// Checks the GLB container (header, JSON chunk, optional BIN chunk) and finds the JSON text.
std::string CheckGlb(const std::vector<uint8_t>& bytes, std::string_view& jsonText) {
    // Held in 64 bits so that the sums with 32-bit chunk lengths below cannot wrap.
    const uint64_t size = bytes.size();
    // 20 bytes are the 12-byte file header plus the 8-byte header of the JSON chunk; with them
    // present, the fixed reads up to b + 19 stay inside the file.
    if (size < 20) return "truncated GLB file: shorter than its header";
    const uint8_t* b = bytes.data();
    uint32_t version = LittleEndian32(b + 4), length = LittleEndian32(b + 8);
    if (version != 2) return "GLB version " + std::to_string(version) + " is not supported";
    if (length > size)
        return "truncated GLB file: the header says " + std::to_string(length) + " bytes, the file has " +
               std::to_string(size);
    // Together with the test above this demands an exact match: bytes after the declared end are
    // refused just as a short file is.
    if (length < size)
        return "the GLB header's length (" + std::to_string(length) + ") does not match the file size (" +
               std::to_string(size) + ")";
    uint32_t jsonLength = LittleEndian32(b + 12), jsonType = LittleEndian32(b + 16);
    if (jsonType != kChunkJson) return "the first GLB chunk is not JSON";
    // The length is compared with what remains rather than added to an offset; size - 20 cannot go
    // below zero after the first check. In a 100-byte file the JSON chunk may hold at most 80
    // bytes.
    if (jsonLength == 0 || jsonLength > size - 20)
        return "truncated GLB file: the JSON chunk runs past the end";
    uint64_t offset = 20 + static_cast<uint64_t>(jsonLength);
    // A file that ends with its JSON chunk is complete, as the BIN chunk is optional. With 100
    // bytes and 60 of JSON, offset is 80, so 20 bytes remain and the BIN data may take 12 of them
    // after its own header.
    if (offset < size) {
        if (size - offset < 8) return "truncated GLB file: the BIN chunk header is cut off";
        uint32_t binLength = LittleEndian32(b + offset), binType = LittleEndian32(b + offset + 4);
        if (binType != kChunkBin) return "the second GLB chunk is not BIN";
        if (binLength > size - offset - 8) return "truncated GLB file: the BIN chunk runs past the end";
        // An empty BIN chunk is refused too, not just an unpadded one.
        if (binLength < 4 || binLength % 4 != 0) return "the GLB BIN chunk is not padded to 4 bytes";
    }
    // A view into the caller's bytes, not a copy: it dies with that vector. It is set on success
    // alone, so after an error the caller's text is as it was.
    jsonText = std::string_view(reinterpret_cast<const char*>(b + 20), jsonLength);
    return {};
}

// Lenient by design of its result: a missing key or a value that is no array gives an empty list,
// and entries that are not strings are skipped.
std::vector<std::string> Strings(const json& doc, const char* key) {
    std::vector<std::string> out;
    auto it = doc.find(key);
    if (it != doc.end() && it->is_array())
        for (const auto& v : *it)
            if (v.is_string()) out.push_back(v.get<std::string>());
    return out;
}

// Listing the extension as merely used is enough to count. The primitives are searched as well, so
// a file that compresses a mesh without declaring it in either list is still recognised.
bool UsesDraco(const json& doc) {
    for (const char* key : {"extensionsRequired", "extensionsUsed"}) {
        auto list = Strings(doc, key);
        if (std::find(list.begin(), list.end(), kDraco) != list.end()) return true;
    }
    auto meshes = doc.find("meshes");
    if (meshes == doc.end() || !meshes->is_array()) return false;
    for (const auto& mesh : *meshes) {
        // The contains() test must precede the [] access: on a const json object, [] with an
        // absent key is undefined behaviour.
        if (!mesh.is_object() || !mesh.contains("primitives") || !mesh["primitives"].is_array()) continue;
        for (const auto& p : mesh["primitives"])
            if (p.is_object() && p.contains("extensions") && p["extensions"].is_object() &&
                p["extensions"].contains(kDraco))
                return true;
    }
    return false;
}

// Returns a pointer into the document, valid while that document lives unchanged. Null covers both
// a missing key and a parent that is not an object, so lookups can be chained with one null test
// per step. A member whose value is JSON null still gives a non-null pointer.
const json* Member(const json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// Images that some material's base colour texture or normal map shows: only those are decoded.
std::vector<char> WantedImages(const json& doc) {
    // Works on the raw JSON because the answer is needed before tinygltf starts loading. Malformed
    // entries simply mark nothing here; the range checks that report errors are in
    // ConvertMaterials.
    const json* images = Member(doc, "images");
    const json* textures = Member(doc, "textures");
    const json* materials = Member(doc, "materials");
    std::vector<char> wanted(images && images->is_array() ? images->size() : 0, 0);
    if (!textures || !textures->is_array() || !materials || !materials->is_array()) return wanted;
    // Follows one texture reference to its image: index 2 with textures[2].source 0 sets
    // wanted[0]. The unsigned test drops negative and fractional numbers, and both indices are
    // checked against their arrays before use.
    auto want = [&](const json* info) {
        const json* index = info ? Member(*info, "index") : nullptr;
        if (!index || !index->is_number_unsigned() || index->get<size_t>() >= textures->size()) return;
        const json* source = Member((*textures)[index->get<size_t>()], "source");
        if (source && source->is_number_unsigned() && source->get<size_t>() < wanted.size())
            wanted[source->get<size_t>()] = 1;
    };
    for (const auto& m : *materials) {
        const json* pbr = Member(m, "pbrMetallicRoughness");
        want(pbr ? Member(*pbr, "baseColorTexture") : nullptr);
        want(Member(m, "normalTexture"));
    }
    return wanted;
}

// tinygltf asks for a linked file by its uri decoded its own way ('+' read as a space); the
// importer's callbacks answer only for the files CheckLinkedFiles let through.
std::string TinygltfDecoded(const std::string& uri) {
    // A character that is no hex digit counts as 0 instead of stopping the decoding, so "%4G"
    // becomes byte 0x40, '@'. PercentDecode leaves such an escape as written, which is why the two
    // cannot stand in for each other.
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return 0;
    };
    std::string out;
    for (size_t i = 0; i < uri.size(); ++i) {
        if (uri[i] == '+') {
            out += ' ';
        } else if (uri[i] == '%' && uri.size() > i + 2) {
            // "%41" gives 4 << 4 | 1 = 0x41, 'A'. The size test above wants two characters after
            // the '%', so a cut-off "%4" at the end is copied unchanged.
            out += static_cast<char>(hex(uri[i + 1]) << 4 | hex(uri[i + 2]));
            i += 2;
        } else {
            out += uri[i];
        }
    }
    return out;
}

// Two views of the same linked files: one translates the name tinygltf asks for, the other
// confirms the path it then comes back with. It reaches the callbacks as a raw pointer, so it must
// be filled before loading and outlive it.
struct FileAccess {
    std::map<std::string, std::string> byName;  // name as tinygltf asks -> allowed absolute path
    std::set<std::string> allowed;
};

// A file must be in the allowed set and also be a regular file at this moment. The error_code
// overload turns a filesystem error into "not there" rather than an exception thrown through
// tinygltf.
bool FileExists(const std::string& path, void* user) {
    auto* access = static_cast<FileAccess*>(user);
    std::error_code ec;
    return access->allowed.count(path) > 0 && fs::is_regular_file(path, ec);
}

// A name that was not resolved, such as that of a missing image, yields an empty path, which the
// allowed set does not contain because its entries are absolute paths.
std::string ExpandFilePath(const std::string& name, void* user) {
    auto* access = static_cast<FileAccess*>(user);
    auto it = access->byName.find(name);
    return it == access->byName.end() ? std::string() : it->second;
}

bool ReadWholeFile(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
    auto* access = static_cast<FileAccess*>(user);
    // Checked again here rather than relying on ExpandFilePath or FileExists having been called
    // first: this is the step that actually opens the file.
    if (access->allowed.count(path) == 0) {
        if (err) *err = "not a file of the model's folder";
        return false;
    }
    std::string why;
    auto bytes = files::ReadFile(path, &why);
    if (!bytes) {
        if (err) *err = why;
        return false;
    }
    *out = std::move(*bytes);
    return true;
}

// Fills the write slot of tinygltf's callback table with a refusal, so loading a model cannot
// create files.
bool WriteWholeFile(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err = "the importer writes no files";
    return false;
}

// Shared between Parse and the image callback. `wanted` goes in with one entry per image in the
// document; `decoded` grows on demand and may end up shorter than that; `error` keeps the first
// decoding failure.
struct ImageDecoding {
    std::vector<char> wanted;
    std::vector<DecodedImage> decoded;
    std::string error;
};

// Stores its result in the ImageDecoding passed as `user`, not in tinygltf's own image. An image
// nobody wants counts as success, so its data is never decoded and cannot fail the load.
bool LoadImageData(tinygltf::Image* image, const int index, std::string* err, std::string*, int, int,
                   const unsigned char* bytes, int size, void* user) {
    auto* decoding = static_cast<ImageDecoding*>(user);
    if (index < 0 || static_cast<size_t>(index) >= decoding->wanted.size() ||
        !decoding->wanted[static_cast<size_t>(index)])
        return true;
    // A negative size is raised to 0 first; converted directly to size_t it would become an
    // enormous length.
    DecodedImage decoded =
        DecodeImage(std::span<const uint8_t>(bytes, static_cast<size_t>(std::max(size, 0))));
    if (!decoded) {
        std::string name = image->name.empty() ? image->uri : image->name;
        std::string message = "image " + std::to_string(index) + (name.empty() ? "" : " ('" + name + "')") +
                              " does not decode: " + decoded.error;
        // Kept apart from tinygltf's error text because Parse prefers this message, which names
        // the image, over the collected text.
        if (decoding->error.empty()) decoding->error = message;
        if (err) *err += message + "\n";
        return false;
    }
    // Grows just far enough for this index. If image 3 is the first one decoded, the vector gets
    // four entries and 0 to 2 stay default-constructed until their own turn, if it comes.
    if (decoding->decoded.size() <= static_cast<size_t>(index))
        decoding->decoded.resize(static_cast<size_t>(index) + 1);
    decoding->decoded[static_cast<size_t>(index)] = std::move(decoded);
    return true;
}

// Makes one line out of tinygltf's multi-line error text: "a\nb\n" loses its trailing newline and
// becomes "a;b".
std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    for (auto& c : text)
        if (c == '\n') c = ';';
    return text;
}

// Plain repeat, and any value not listed here, ends up as Repeat.
TextureWrapMode WrapOf(int wrap) {
    switch (wrap) {
        case TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE:
            return TextureWrapMode::Clamp;
        case TINYGLTF_TEXTURE_WRAP_MIRRORED_REPEAT:
            return TextureWrapMode::Mirror;
        default:
            return TextureWrapMode::Repeat;
    }
}

// Nearest magnification decides first, whatever the minification filter says. Otherwise a filter
// that blends between mipmaps gives Trilinear, and the rest, including a sampler that sets no
// filter, gives Bilinear.
FilterMode FilterOf(const tinygltf::Sampler& s) {
    if (s.magFilter == TINYGLTF_TEXTURE_FILTER_NEAREST) return FilterMode::Point;
    if (s.minFilter == TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR ||
        s.minFilter == TINYGLTF_TEXTURE_FILTER_NEAREST_MIPMAP_LINEAR)
        return FilterMode::Trilinear;
    return FilterMode::Bilinear;
}

// Translation, rotation and scale of an engine-space matrix.
void Decompose(const Matrix4x4& m, NodeData& node) {
    node.position = m.GetPosition();
    Vector3 x(m(0, 0), m(1, 0), m(2, 0)), y(m(0, 1), m(1, 1), m(2, 1)), z(m(0, 2), m(1, 2), m(2, 2));
    // The matrix columns are the rotated axes times their scale, so their lengths are the scale.
    // Shear cannot be expressed in these three values and is lost.
    node.scale = {x.magnitude(), y.magnitude(), z.magnitude()};
    // Lengths hide a mirroring, which shows as a negative triple product. The sign goes to x
    // because the rotation below is rebuilt from y and z alone. Columns (-2,0,0), (0,1,0), (0,0,1)
    // give cross(x, y) = (0,0,-2), dot z = -2, hence scale (-2,1,1) with no rotation.
    if (Vector3::Dot(Vector3::Cross(x, y), z) < 0) node.scale.x = -node.scale.x;
    // A zero length in y or z would mean dividing by zero, so the rotation falls back to identity;
    // a zero x scale does no harm, as x is not used here.
    node.rotation = node.scale.y > 0 && node.scale.z > 0
                        ? Quaternion::LookRotation(z / node.scale.z, y / node.scale.y)
                        : Quaternion::identity;
}

// The hierarchies under the roots, walked without recursion, stay within the depth cap.
bool CheckNodeDepth(ConvertContext& context, const ModelData& out) {
    const int maxDepth = contentLimits().maxNodeDepth;
    // An explicit stack keeps a very deep file from exhausting the call stack before the cap is
    // noticed. The walk ends because ConvertNodes has already ensured that a node has at most one
    // parent and a root has none, so no node is reached twice. Roots count as depth 1: a chain of
    // three nodes fails a cap of 2.
    std::vector<std::pair<int, int>> pending;  // node, its depth
    for (int root : out.roots) pending.emplace_back(root, 1);
    while (!pending.empty()) {
        auto [node, depth] = pending.back();
        pending.pop_back();
        if (depth > maxDepth)
            return context.Fail("the node hierarchy is deeper than " + std::to_string(maxDepth) + " levels");
        for (int child : out.nodes[static_cast<size_t>(node)].children) pending.emplace_back(child, depth + 1);
    }
    return true;
}

bool ConvertNodes(ConvertContext& context) {
    const tinygltf::Model& model = context.model;
    const size_t count = model.nodes.size();
    ModelData& out = context.out;
    // Comes before the allocations below, as it works from declared counts and can turn down an
    // oversized model cheaply.
    if (!CheckModelSize(context)) return false;
    // Sized once and not grown in the loop, so glTF node indices hold for out.nodes unchanged and
    // the `node` reference stays valid while ConvertMesh writes through it.
    out.nodes.resize(count);
    std::vector<int> parents(count, 0);
    for (size_t i = 0; i < count; ++i) {
        const tinygltf::Node& n = model.nodes[i];
        NodeData& node = out.nodes[i];
        node.name = n.name.empty() ? "Node" + std::to_string(i) : n.name;
        // A matrix takes the place of separate translation, rotation and scale. It is changed to
        // engine space before being taken apart, since Decompose builds its rotation with the
        // engine's axes.
        if (n.matrix.size() == 16) {
            Matrix4x4 m;
            for (int k = 0; k < 16; ++k) m.m[k] = static_cast<float>(n.matrix[static_cast<size_t>(k)]);
            Decompose(ToEngineMatrix(m), node);
        } else {
            // An array of any other length, in particular the empty one of an absent property,
            // leaves the default from NodeData.
            if (n.translation.size() == 3)
                node.position = ToEngineVector({static_cast<float>(n.translation[0]),
                                                static_cast<float>(n.translation[1]),
                                                static_cast<float>(n.translation[2])});
            if (n.rotation.size() == 4)
                node.rotation =
                    ToEngineRotation({static_cast<float>(n.rotation[0]), static_cast<float>(n.rotation[1]),
                                      static_cast<float>(n.rotation[2]), static_cast<float>(n.rotation[3])})
                        .normalized();
            // Scale needs no basis change: mirroring a diagonal matrix on both sides, M S M,
            // negates its x entry twice.
            if (n.scale.size() == 3)
                node.scale = {static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]),
                              static_cast<float>(n.scale[2])};
        }
        for (int child : n.children) {
            if (child < 0 || static_cast<size_t>(child) >= count)
                return context.Fail("node " + std::to_string(i) + " has child " + std::to_string(child) +
                                    ", which does not exist");
            // Also catches a child listed twice by the same parent. The counts are used again
            // below to tell which nodes may be roots, so they have to be complete before the scene
            // is read.
            if (++parents[static_cast<size_t>(child)] > 1)
                return context.Fail("node " + std::to_string(child) + " has more than one parent");
            node.children.push_back(child);
        }
        // A negative skin means none and passes; the value is recorded just for nodes that draw a
        // mesh.
        if (n.skin >= static_cast<int>(model.skins.size()))
            return context.Fail("node " + std::to_string(i) + " uses skin " + std::to_string(n.skin) +
                                ", which does not exist");
        if (n.mesh >= 0) {
            node.skin = n.skin;
            if (!ConvertMesh(context, n.mesh, n.skin, node.mesh)) return false;
        }
        for (double w : n.weights) node.weights.push_back(static_cast<float>(w));
    }

    // The default scene's nodes, or every node without a parent when there is no scene.
    if (!model.scenes.empty()) {
        // An absent or out-of-range default scene falls back to the first one.
        int sceneIndex =
            model.defaultScene >= 0 && static_cast<size_t>(model.defaultScene) < model.scenes.size()
                ? model.defaultScene
                : 0;
        for (int root : model.scenes[static_cast<size_t>(sceneIndex)].nodes) {
            if (root < 0 || static_cast<size_t>(root) >= count)
                return context.Fail("scene " + std::to_string(sceneIndex) + " names node " +
                                    std::to_string(root) + ", which does not exist");
            // Refusing a root that has a parent also keeps cycles out of the walk: in 0 -> 1 -> 0
            // both nodes have a parent, so neither can be a root.
            if (parents[static_cast<size_t>(root)] > 0 ||
                std::find(out.roots.begin(), out.roots.end(), root) != out.roots.end())
                return context.Fail("node " + std::to_string(root) +
                                    " is a scene root more than once or has a parent");
            out.roots.push_back(root);
        }
    } else {
        for (size_t i = 0; i < count; ++i)
            if (parents[i] == 0) out.roots.push_back(static_cast<int>(i));
    }
    // Has to be last, as it starts from the finished roots and follows the finished child lists.
    if (!CheckNodeDepth(context, out)) return false;
    return true;
}

// Images, textures and materials are done in that order because textures take their names from
// out.images. The decoded images are moved out of `decoding`, so this can run once per load.
bool ConvertMaterials(ConvertContext& context, ImageDecoding& decoding) {
    const tinygltf::Model& model = context.model;
    ModelData& out = context.out;
    for (size_t i = 0; i < model.images.size(); ++i) {
        const tinygltf::Image& image = model.images[i];
        ImageData data;
        // The first of these that exists: the image's own name, the file name without extension
        // ("textures/wood.png" gives "wood"), or a numbered name. A data: uri is passed over
        // because it is the embedded content, not a path.
        data.name = !image.name.empty() ? image.name
                    : !image.uri.empty() && image.uri.rfind("data:", 0) != 0
                        ? fs::path(image.uri).stem().string()
                        : "Image" + std::to_string(i);
        // Images beyond the end of the decoded list, like skipped ones within it, keep an empty
        // DecodedImage; the entry is still added so that texture indices keep matching.
        if (i < decoding.decoded.size()) data.decoded = std::move(decoding.decoded[i]);
        out.images.push_back(std::move(data));
    }
    for (size_t i = 0; i < model.textures.size(); ++i) {
        const tinygltf::Texture& texture = model.textures[i];
        TextureData data;
        // A source of -1, a texture without an image, is accepted and passed on as -1.
        if (texture.source >= static_cast<int>(model.images.size()))
            return context.Fail("texture " + std::to_string(i) + " uses image " +
                                std::to_string(texture.source) + ", which does not exist");
        data.image = texture.source;
        data.name = texture.source >= 0 ? out.images[static_cast<size_t>(texture.source)].name
                                        : "Texture" + std::to_string(i);
        if (texture.sampler >= 0) {
            if (static_cast<size_t>(texture.sampler) >= model.samplers.size())
                return context.Fail("texture " + std::to_string(i) + " uses sampler " +
                                    std::to_string(texture.sampler) + ", which does not exist");
            const tinygltf::Sampler& sampler = model.samplers[static_cast<size_t>(texture.sampler)];
            // The engine's textures have a single wrap mode for both directions, so wrapT is not
            // consulted.
            data.wrapMode = WrapOf(sampler.wrapS);
            data.filterMode = FilterOf(sampler);
        }
        out.textures.push_back(std::move(data));
    }
    for (size_t i = 0; i < model.materials.size(); ++i) {
        const tinygltf::Material& material = model.materials[i];
        MaterialData data;
        data.name = material.name.empty() ? "Material" + std::to_string(i) : material.name;
        const auto& pbr = material.pbrMetallicRoughness;
        if (pbr.baseColorFactor.size() == 4)
            data.baseColor =
                Color(static_cast<float>(pbr.baseColorFactor[0]), static_cast<float>(pbr.baseColorFactor[1]),
                      static_cast<float>(pbr.baseColorFactor[2]), static_cast<float>(pbr.baseColorFactor[3]));
        if (pbr.baseColorTexture.index >= 0) {
            if (static_cast<size_t>(pbr.baseColorTexture.index) >= model.textures.size())
                return context.Fail("material " + std::to_string(i) + " uses texture " +
                                    std::to_string(pbr.baseColorTexture.index) + ", which does not exist");
            data.baseColorTexture = pbr.baseColorTexture.index;
            // Not an error: the material is kept and drawn with the first uv set, which may place
            // the texture differently.
            if (pbr.baseColorTexture.texCoord != 0)
                context.warnings.push_back(
                    "material " + std::to_string(i) + " maps its texture with uv set " +
                    std::to_string(pbr.baseColorTexture.texCoord) + "; the first set is used");
        }
        data.metallic = static_cast<float>(pbr.metallicFactor);
        data.roughness = static_cast<float>(pbr.roughnessFactor);
        if (material.normalTexture.index >= 0) {
            if (static_cast<size_t>(material.normalTexture.index) >= model.textures.size())
                return context.Fail("material " + std::to_string(i) + " uses normal texture " +
                                    std::to_string(material.normalTexture.index) + ", which does not exist");
            data.normalTexture = material.normalTexture.index;
        }
        // "OPAQUE" and unknown values keep the default, Opaque.
        if (material.alphaMode == "BLEND")
            data.alphaMode = AlphaMode::Blend;
        else if (material.alphaMode == "MASK")
            data.alphaMode = AlphaMode::Mask;
        data.doubleSided = material.doubleSided;
        // The extension's presence is the whole signal; its contents are not read.
        data.unlit = material.extensions.count("KHR_materials_unlit") > 0;
        out.materials.push_back(std::move(data));
    }
    return true;
}

bool ConvertSkins(ConvertContext& context) {
    const tinygltf::Model& model = context.model;
    for (size_t i = 0; i < model.skins.size(); ++i) {
        const tinygltf::Skin& skin = model.skins[i];
        SkinData data;
        // Order and duplicates are kept, because vertices and bind poses refer to a joint by its
        // position in this list. The range check uses model.nodes, as out.nodes is still empty at
        // this stage.
        for (int joint : skin.joints) {
            if (joint < 0 || static_cast<size_t>(joint) >= model.nodes.size())
                return context.Fail("skin " + std::to_string(i) + " names joint node " +
                                    std::to_string(joint) + ", which does not exist");
            data.joints.push_back(joint);
        }
        if (skin.skeleton >= static_cast<int>(model.nodes.size()))
            return context.Fail("skin " + std::to_string(i) + " names skeleton node " +
                                std::to_string(skin.skeleton) + ", which does not exist");
        data.skeleton = skin.skeleton;
        context.out.skins.push_back(std::move(data));
    }
    return true;
}

// The document of a .gltf or .glb file, read and checked as far as the linked files.
struct Document {
    // Owns the memory that `text` points into, so resetting it leaves `text` dangling; `doc` holds
    // its own copy and survives.
    std::optional<std::vector<uint8_t>> bytes;
    bool glb = false;
    std::string_view text;
    json doc;
};

// True means failure, which allows `if (Failure f = ReadDocument(...))`; a default-made one means
// success.
struct Failure {
    GltfImportError kind = GltfImportError::None;
    std::string error;
    explicit operator bool() const { return kind != GltfImportError::None; }
};

Failure ReadDocument(const fs::path& path, uint64_t maxBytes, Document& out) {
    using enum GltfImportError;
    std::error_code ec;
    // Asks for the size first so that an oversized file is not loaded at all. If the size cannot
    // be had, the read below gets to report the reason.
    if (maxBytes > 0) {
        const uint64_t size = fs::file_size(path, ec);
        if (!ec && size > maxBytes)
            return {Refused, "the file has " + std::to_string(size) + " bytes, more than the limit of " +
                                 std::to_string(maxBytes)};
    }
    std::string why;
    out.bytes = files::ReadFile(path, &why);
    if (!out.bytes) return {Unreadable, "cannot read the file: " + why};
    const std::vector<uint8_t>& bytes = *out.bytes;
    if (bytes.empty()) return {Corrupt, "the file is empty"};
    // GLB lengths and the length arguments of tinygltf's loaders are 32-bit; this bound makes the
    // casts in Parse lossless.
    if (bytes.size() > std::numeric_limits<uint32_t>::max()) return {Refused, "the file is larger than 4 GB"};
    // Repeated on the bytes actually read, since the earlier size query may have failed or the
    // file may have grown in between.
    if (maxBytes > 0 && bytes.size() > maxBytes)
        return {Refused, "the file has " + std::to_string(bytes.size()) + " bytes, more than the limit of " +
                             std::to_string(maxBytes)};
    out.glb = IsGlb(bytes);
    // Starts as the whole file; for a GLB, CheckGlb narrows it to the JSON chunk.
    out.text = std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (out.glb)
        if (std::string e = CheckGlb(bytes, out.text); !e.empty()) return {Corrupt, e};

    // tinygltf reads the same text again and converts extras recursively: the nesting check here
    // covers both.
    json& doc = out.doc;
    if (!engine::json::ParseChecked(out.text, doc, &why))
        return {Corrupt, std::string(out.glb ? "the GLB's JSON chunk" : "the file") + " is not valid JSON: " + why};
    if (!doc.is_object()) return {Corrupt, "not a glTF document: the JSON is not an object"};
    const json* asset = Member(doc, "asset");
    const json* version = asset ? Member(*asset, "version") : nullptr;
    if (!version || !version->is_string()) return {Corrupt, "not a glTF document: asset.version is missing"};
    // A prefix test: "2.0" and "2.1" pass, while a bare "2" or "20.0" does not.
    if (version->get<std::string>().rfind("2.", 0) != 0)
        return {UnsupportedExtension, "glTF version " + version->get<std::string>() + " is not supported (2.x is)"};
    if (UsesDraco(doc)) return {Draco, "Draco-compressed meshes are not supported (KHR_draco_mesh_compression)"};
    for (const auto& required : Strings(doc, "extensionsRequired"))
        if (kSupportedRequired.count(required) == 0)
            return {UnsupportedExtension, "the model requires the extension " + required + ", which is not supported"};
    return {};
}

void Parse(const fs::path& path, const std::atomic<bool>& stopping, uint64_t maxTotalBytes, ParseResult& result) {
    Document document;
    if (Failure failure = ReadDocument(path, maxTotalBytes, document)) {
        result.kind = failure.kind;
        result.error = failure.error;
        return;
    }
    auto& bytes = document.bytes;
    const bool glb = document.glb;
    const std::string_view text = document.text;
    const json& doc = document.doc;
    // Returns nothing, so `return fail(...)` records the reason and leaves Parse in one statement.
    auto fail = [&](GltfImportError kind, std::string error) {
        result.kind = kind;
        result.error = std::move(error);
    };

    // Made absolute first because a bare name such as "model.gltf" has an empty parent path.
    const fs::path folder = fs::absolute(path).lexically_normal().parent_path();
    LinkCheck links = CheckLinkedFiles(doc, folder);
    // Stored before the exits below, so the caller learns which files are missing even when the
    // import fails.
    result.missing = links.missing;
    if (!links.refusal.empty()) return fail(GltfImportError::Refused, links.refusal);
    if (links.missingBuffer) {
        std::string list;
        for (const auto& m : links.missing) list += (list.empty() ? "" : ", ") + m;
        return fail(GltfImportError::MissingBuffer, "linked files are missing: " + list);
    }
    if (maxTotalBytes > 0) {
        // Counts the model file and its linked buffers, not images. With a limit of 100, a 30-byte
        // file and buffers of 50 and 40 bytes reach 80, then 120, and are refused at the second
        // buffer, before any buffer is read.
        uint64_t total = bytes->size();
        const json* buffers = Member(doc, "buffers");
        for (const auto& file : links.files) {
            bool isBuffer = false;
            if (buffers && buffers->is_array())
                for (const auto& b : *buffers) {
                    const json* uri = Member(b, "uri");
                    // links.files mixes buffers and images, so a file is recognised as a buffer by
                    // finding its uri, as written, in the buffers array.
                    if (uri && uri->is_string() && uri->get<std::string>() == file.uri) isBuffer = true;
                }
            if (!isBuffer) continue;
            std::error_code ec;
            total += fs::file_size(file.path, ec);
            if (total > maxTotalBytes)
                return fail(GltfImportError::Refused,
                            "the model and its buffers are larger than the limit of " +
                                std::to_string(maxTotalBytes) + " bytes");
        }
    }
    for (const char* key : {"buffers", "images"}) {
        const json* array = Member(doc, key);
        if (!array || !array->is_array()) continue;
        for (size_t i = 0; i < array->size(); ++i) {
            const json* uri = Member((*array)[i], "uri");
            // tinygltf would take a data: uri it does not recognise for a file name; catching it
            // here gives a message that says what is wrong.
            if (uri && uri->is_string() && uri->get<std::string>().rfind("data:", 0) == 0 &&
                !tinygltf::IsDataURI(uri->get<std::string>())) {
                return fail(GltfImportError::Corrupt,
                            std::string(key) + "[" + std::to_string(i) +
                                "] has a data: uri of a kind that is not supported (base64 only)");
            }
        }
    }
    // A missing buffer has already ended the parse, so whatever is left in the list is an image.
    for (const auto& m : links.missing) result.warnings.push_back("linked image '" + m + "' is missing");
    // Polled here and again after loading, the slow step; a load already under way runs to its
    // end.
    if (stopping) {
        result.error = "stopped";
        return;
    }

    FileAccess access;
    for (const auto& file : links.files) {
        // Keyed by tinygltf's own spelling of the uri, since that is the name ExpandFilePath will
        // be asked for.
        access.byName[TinygltfDecoded(file.uri)] = file.path.string();
        access.allowed.insert(file.path.string());
    }
    ImageDecoding decoding;
    decoding.wanted = WantedImages(doc);

    tinygltf::TinyGLTF loader;
    loader.SetFsCallbacks({&FileExists, &ExpandFilePath, &ReadWholeFile, &WriteWholeFile, &access});
    loader.SetImageLoader(&LoadImageData, &decoding);
    tinygltf::Model model;
    std::string err, warn;
    // A GLB is passed whole, because tinygltf reads the container itself; otherwise it gets the
    // JSON text.
    bool loaded = glb ? loader.LoadBinaryFromMemory(&model, &err, &warn, bytes->data(),
                                                    static_cast<unsigned int>(bytes->size()), "")
                      : loader.LoadASCIIFromString(&model, &err, &warn, text.data(),
                                                   static_cast<unsigned int>(text.size()), "");
    // The most specific message wins: the image that failed, then tinygltf's text, then a general
    // one.
    if (!loaded)
        return fail(GltfImportError::Corrupt, !decoding.error.empty() ? decoding.error
                                              : !err.empty()          ? Trimmed(err)
                                                                      : "the file could not be loaded as glTF");
    // Releases the file before conversion to lower peak memory, as tinygltf has its own copy of
    // the data. `text` must not be used from here on.
    bytes.reset();
    if (stopping) {
        result.error = "stopped";
        return;
    }

    ConvertContext context(model, doc, result.model, result.warnings);
    // Stops at the first step that fails, whose message is in context.error. Animations come last
    // because their node indices refer to out.nodes, which ConvertNodes fills.
    if (!ConvertMaterials(context, decoding) || !ConvertSkins(context) || !ConvertNodes(context) ||
        !ConvertAnimations(context)) {
        fail(GltfImportError::Corrupt, context.error);
        result.model = ModelData{};
    }
}

}  // namespace

// Turns exceptions into an error result, so the worker thread calling it gets an answer either
// way.
ParseResult ParseFile(const fs::path& path, const std::atomic<bool>& stopping, uint64_t maxTotalBytes) {
    ParseResult result;
    try {
        Parse(path, stopping, maxTotalBytes, result);
    } catch (const std::exception& e) {
        result.error = std::string("the file could not be read as glTF: ") + e.what();
    } catch (...) {
        result.error = "the file could not be read as glTF";
    }
    if (!result.error.empty()) {
        // An error without a kind comes from an exception or from a stop request; both are
        // reported as Corrupt, so a kind of None goes with success.
        if (result.kind == GltfImportError::None) result.kind = GltfImportError::Corrupt;
        // An exception can leave the model half filled. The warnings and the missing files are
        // kept.
        result.model = ModelData{};
    }
    return result;
}

// Uses the same document and link checks as a parse but loads no linked file, and a missing one is
// not an error here.
ScanResult ScanFile(const fs::path& path, uint64_t maxBytes) {
    ScanResult result;
    try {
        Document document;
        if (Failure failure = ReadDocument(path, maxBytes, document)) {
            result.kind = failure.kind;
            result.error = failure.error;
            return result;
        }
        const fs::path folder = fs::absolute(path).lexically_normal().parent_path();
        LinkCheck links = CheckLinkedFiles(document.doc, folder);
        if (!links.refusal.empty()) {
            result.kind = GltfImportError::Refused;
            result.error = links.refusal;
            return result;
        }
        // Buffers must come first, because the count taken after them marks where they end. Two
        // linked buffers, one data: buffer and three linked images give five uris with `buffers`
        // at 2. A uri named twice is listed twice.
        for (const char* key : {"buffers", "images"}) {
            const json* array = Member(document.doc, key);
            if (!array || !array->is_array()) continue;
            for (const auto& entry : *array) {
                const json* uri = Member(entry, "uri");
                if (uri && uri->is_string() && uri->get<std::string>().rfind("data:", 0) != 0)
                    result.uris.push_back(uri->get<std::string>());
            }
            if (std::string_view(key) == "buffers") result.buffers = result.uris.size();
        }
    } catch (const std::exception& e) {
        result.kind = GltfImportError::Corrupt;
        result.error = std::string("the file could not be read as glTF: ") + e.what();
    }
    return result;
}

}  // namespace engine::gltf
