/*
 * Fills a ServiceRoutes with sample content described by the constant tables below.
 * LoadDemoLibrary walks the tables, has a DemoPackages turn the named assets into bytes, stores
 * those with PutFile and registers entries that refer to them by file name. These names are the
 * link between the two halves: a preview or sticker image has to match a name in kPictures or
 * kGifs. The first failure ends the load, and what was stored before it stays in the routes.
 * DemoSummary reads the filled routes back as text.
 */
#include "devservice/demo_library.h"

#include <optional>
#include <vector>

#include "devservice/demo_packages.h"

namespace devservice {
namespace fs = std::filesystem;

namespace {
const std::string kAuthor = "Dev User";

// One row of kModels. The order of files matters beyond the model itself: DemoPackages::Model
// names its scratch folder after the first one.
struct ModelSource {
    int64_t id;
    const char* title;
    std::vector<std::string> tags;
    std::vector<fs::path> files;  // the model first
    const char* preview;          // a file name under previews/
};

// One row of kMasks. A single texture is enough, because DemoPackages::Mask paints one layer and
// uses the same picture as the preview.
struct MaskSource {
    int64_t id;
    const char* title;
    std::vector<std::string> tags;
    fs::path texture;
    const char* preview;
};

struct StickerSource {
    int64_t id;
    const char* title;
    // Also decides the animated flag in LoadDemoLibrary, so a moving picture has to say "gif"
    // here.
    const char* type;      // "sticker" or "gif"
    const char* provider;  // "velmorant" or "giphy"
    const char* image;     // a file name under stickers/ or gifs/
    // Rows that stop at image get 128 by 128. Rows are filled by position, so a new field belongs
    // after these two.
    int width = 128, height = 128;
};

// One row of kAvatars. Its files are packed by the same DemoPackages::Model call as the library's
// models.
struct AvatarSource {
    int64_t id;
    const char* title;
    const char* component;
    std::vector<std::string> tags;
    std::vector<fs::path> files;
    const char* preview;
};

// A picture of the file store: the asset's file, served under the given name.
struct Picture {
    const char* name;
    fs::path asset;
};

// Objects at namespace scope in one file are initialised from top to bottom, and the tables below
// copy these paths. They must stay above the tables, or the rows would copy paths not yet
// constructed.
const fs::path kCubeGltf = "samples/models/cube/cube.gltf";
const fs::path kCubeBin = "samples/models/cube/cube.bin";
const fs::path kCubePng = "samples/models/cube/cube.png";
const fs::path kCubeGlb = "samples/models/cube_glb/cube.glb";
const fs::path kHornGltf = "masks/Silver/horn.gltf";
const fs::path kHornBin = "masks/Silver/horn.bin";
const fs::path kBurstGlb = "masks/Silver/burst.glb";
const fs::path kTigerPng = "masks/Tiger/tiger.png";
const fs::path kSilverPng = "masks/Silver/silver.png";
const fs::path kPaintPng = "masks/FacePaint/face_paint.png";

// One asset may appear under several names, and its bytes are then read and stored once per name.
// The files are served as image/png, so the assets have to be PNG.
const std::vector<Picture> kPictures = {
    {"previews/cube.png", kCubePng},     {"previews/tiger.png", kTigerPng}, {"previews/silver.png", kSilverPng},
    {"previews/paint.png", kPaintPng},   {"stickers/tiger.png", kTigerPng}, {"stickers/silver.png", kSilverPng},
    {"stickers/paint.png", kPaintPng},   {"stickers/cube.png", kCubePng},   {"profiles/1.png", kPaintPng},
    {"profiles/author.png", kSilverPng},
};

// The horn first: a search for it shows it where the default results show it, so the first cell
// is the horn whichever answer the grid holds.
const std::vector<ModelSource> kModels = {
    {DemoIds::kHorn, "Silver horn by Dev", {"horn", "silver"}, {kHornGltf, kHornBin}, "previews/silver.png"},
    {DemoIds::kCube, "Cube by Dev", {"cube", "sample"}, {kCubeGltf, kCubeBin, kCubePng}, "previews/cube.png"},
    {DemoIds::kSolidCube, "Solid cube by Dev", {"cube", "glb"}, {kCubeGlb}, "previews/cube.png"},
    {DemoIds::kBurst, "Silver burst by Dev", {"burst", "silver"}, {kBurstGlb}, "previews/silver.png"},
};

// The title serves twice: as the media entry's title and as the name written into the mask
// package.
const std::vector<MaskSource> kMasks = {
    {DemoIds::kTigerMask, "Tiger paint by Dev", {"tiger", "paint"}, kTigerPng, "previews/tiger.png"},
    {6002, "Silver paint by Dev", {"silver", "paint"}, kSilverPng, "previews/silver.png"},
    {6003, "Face paint by Dev", {"paint"}, kPaintPng, "previews/paint.png"},
};

// The image of a "gif" row is a name from kGifs, that of a "sticker" row a name from kPictures.
// The cube row states its own size, 12 by 8.
const std::vector<StickerSource> kStickers = {
    {9001, "Tiger love", "sticker", "velmorant", "stickers/tiger.png"},
    {9002, "Silver love", "sticker", "velmorant", "stickers/silver.png"},
    {9003, "Face paint love", "sticker", "velmorant", "stickers/paint.png"},
    {9004, "Cube love", "sticker", "velmorant", "stickers/cube.png", 12, 8},
    {9101, "Tiger love loop", "gif", "velmorant", "gifs/tiger.gif"},
    {9102, "Silver love loop", "gif", "velmorant", "gifs/silver.gif"},
    {9103, "Face paint love loop", "gif", "giphy", "gifs/paint.gif"},
};
// The name to serve and the still picture that SlidingGif animates for it.
const std::vector<std::pair<const char*, fs::path>> kGifs = {
    {"gifs/tiger.gif", kTigerPng}, {"gifs/silver.gif", kSilverPng}, {"gifs/paint.gif", kPaintPng}};

// The avatar search's components, each with a part.
const std::vector<AvatarSource> kAvatars = {
    {8001, "Cube head by Dev", "head", {"cube"}, {kCubeGltf, kCubeBin, kCubePng}, "previews/cube.png"},
    {8002, "Solid body by Dev", "body", {"cube"}, {kCubeGlb}, "previews/cube.png"},
    {8003, "Horn hair by Dev", "hair", {"horn"}, {kHornGltf, kHornBin}, "previews/silver.png"},
    {8004, "Spin and bob by Dev", "avatar_animation", {"spin"}, {kCubeGltf, kCubeBin, kCubePng}, "previews/cube.png"},
};

// ArchiveName("models", 5001) gives "models/5001.zip". PutFile and the entry's archive field both
// build the name here, so they cannot drift apart.
std::string ArchiveName(const char* kind, int64_t id) { return std::string(kind) + "/" + std::to_string(id) + ".zip"; }

// Returns false so that a caller can report and leave in one statement. A null error drops the
// message but still fails.
bool Failed(std::string* error, const std::string& what, const std::string& why) {
    if (error) *error = "demo library: " + what + ": " + why;
    return false;
}
}  // namespace

bool LoadDemoLibrary(ServiceRoutes& routes, const fs::path& assets, std::string* error) {
    std::string why;
    // Lives until the function returns, so its destructor clears the scratch folder on the early
    // failures as well as on success.
    DemoPackages packages(assets, &why);
    if (!packages.ok()) return Failed(error, "scratch folder", why);

    for (const Picture& p : kPictures) {
        auto bytes = packages.Asset(p.asset, &why);
        if (!bytes) return Failed(error, p.name, why);
        routes.PutFile(p.name, std::move(*bytes), "image/png");
    }
    for (const auto& [name, picture] : kGifs) {
        // Eight frames make one full turn of the picture.
        auto gif = packages.SlidingGif(picture, 8, &why);
        if (!gif) return Failed(error, name, why);
        routes.PutFile(name, std::move(*gif), "image/gif");
    }

    // The items are collected while the models are packed, which is why the album is added only
    // after the loops.
    AlbumEntry models{.id = DemoIds::kModelsAlbum, .title = "My models", .isDefault = true,
                      .coverId = "cover-11", .coverImage = "previews/cube.png"};
    for (const ModelSource& m : kModels) {
        auto zip = packages.Model(m.files, &why);
        if (!zip) return Failed(error, m.title, why);
        routes.PutFile(ArchiveName("models", m.id), std::move(*zip), "application/zip");
        // No type is set, so the entry keeps the default of MediaItem, whereas the masks below set
        // "mask". DemoSummary tells the two apart by this field.
        routes.AddMedia({.id = m.id, .title = m.title, .tags = m.tags, .archive = ArchiveName("models", m.id),
                         .preview = m.preview, .authorName = kAuthor});
        models.items.push_back(m.id);
    }

    AlbumEntry masks{.id = DemoIds::kMasksAlbum, .title = "Face paints", .published = true,
                     .coverId = "cover-12", .coverImage = "previews/tiger.png"};
    for (const MaskSource& m : kMasks) {
        auto zip = packages.Mask(m.title, m.texture, &why);
        if (!zip) return Failed(error, m.title, why);
        routes.PutFile(ArchiveName("masks", m.id), std::move(*zip), "application/zip");
        routes.AddMedia({.id = m.id, .title = m.title, .type = "mask", .tags = m.tags,
                         .archive = ArchiveName("masks", m.id), .preview = m.preview, .authorName = kAuthor});
        masks.items.push_back(m.id);
    }
    routes.AddAlbum(std::move(models));
    routes.AddAlbum(std::move(masks));

    for (const StickerSource& s : kStickers) {
        // The type is made a std::string first, because comparing two const char pointers would
        // compare addresses instead of text.
        routes.AddSticker({.id = s.id, .title = s.title, .type = s.type, .provider = s.provider, .image = s.image,
                           .animated = std::string(s.type) == "gif", .width = s.width, .height = s.height});
    }

    for (const AvatarSource& a : kAvatars) {
        auto zip = packages.Model(a.files, &why);
        if (!zip) return Failed(error, a.title, why);
        routes.PutFile(ArchiveName("avatars", a.id), std::move(*zip), "application/zip");
        routes.AddAvatar({.id = a.id, .title = a.title, .componentType = a.component, .tags = a.tags,
                          .archive = ArchiveName("avatars", a.id), .preview = a.preview});
    }
    routes.SetPageSize(DemoIds::kPageSize);
    return true;
}

std::string DemoSummary(const ServiceRoutes& routes) {
    // Joins the titles of the items that keep accepts, with ", " between them and none at the
    // ends. If nothing is accepted the result is empty and the summary line shows just its label.
    auto titles = [](const auto& list, auto keep) {
        std::string out;
        for (const auto& item : list)
            if (keep(item)) out += (out.empty() ? "" : ", ") + item.title;
        return out;
    };
    // Copied once, so the models and masks lines describe the same state of the list; the stickers
    // and GIFs share a copy likewise.
    const auto media = routes.media();
    const auto stickers = routes.stickers();
    std::string text;
    text += "models: " + titles(media, [](const MediaItem& m) { return m.type == "media_3d"; }) + "\n";
    text += "masks: " + titles(media, [](const MediaItem& m) { return m.type == "mask"; }) + "\n";
    text += "stickers: " + titles(stickers, [](const StickerItem& s) { return s.type == "sticker"; }) + "\n";
    text += "GIFs: " + titles(stickers, [](const StickerItem& s) { return s.type == "gif"; }) + "\n";
    text += "albums of dev@example.org: " + titles(routes.albums(), [](const AlbumEntry&) { return true; }) + "\n";
    text += "avatar parts: " + titles(routes.avatars(), [](const AvatarEntry&) { return true; }) + "\n";
    return text;
}

}  // namespace devservice
