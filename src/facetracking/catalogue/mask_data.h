#pragma once
// The mask catalogue: the masks the package ships, the user masks found as folders under
// P/"LocalMasks", and the mask document folders the mask builder writes.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/data/json_fields.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/sprite.h"
#include "facetracking/document/mask_document.h"

// A value record: every hand-over is a copy.
struct MaskData {
    std::string UniqueName;
    int64_t id = 0;
    std::string CallToActionText;
    double lastUseTS = 0;  // milliseconds since 2020-01-01 08:00:00 UTC
    bool Skip = false;
    bool newMask = false;
    // The template a packaged catalogue mask is built from ("" for none).
    std::string templateName;
    ENGINE_FIELDS(MaskData, UniqueName, id, CallToActionText, lastUseTS, Skip, newMask, templateName)

    bool operator==(const MaskData& o) const {
        return UniqueName == o.UniqueName && id == o.id && CallToActionText == o.CallToActionText &&
               lastUseTS == o.lastUseTS && Skip == o.Skip && newMask == o.newMask && templateName == o.templateName;
    }

    // A painted user mask: P/LocalMasks/{UniqueName}/"mask.png" exists.
    bool IsLocalMask() const;
    engine::Texture2D* MaskTexture();
    engine::Texture2D* PreviewTexture();
    engine::Sprite* Preview();

    static double CurrentMaskStamp();
    static std::filesystem::path GetLocalMasksFolderPath();
    static std::filesystem::path GetMaskDirectoryPathById(int64_t id);
    static std::filesystem::path GetMaskPathById(int64_t id);
    static std::filesystem::path GetPreviewPathById(int64_t id);
    // A mask document layer's preview, P/LocalMasks/{mask}/{layer}/"preview.png": its path, or the
    // texture read from it (new, owned by the caller); none when the file does not exist.
    static std::optional<std::filesystem::path> GetMaskLayerPreviewPath(int64_t maskId, int layer);
    static engine::Texture2D* GetMaskLayerPreview(int64_t maskId, int layer);
    // The painted form: a new folder named by a new GUID with "mask.png" and "preview.png".
    static std::optional<std::string> SaveLocalMask(const engine::Texture& mask, const engine::Texture& preview,
                                                    std::string* error = nullptr);

    // Mask documents.
    static std::filesystem::path GetCurrentLocalMaskFolderPath(bool clear);
    // Writes the document, its layers and preview into P/"CurrentLocalMask", replacing it whole.
    static bool SaveLocalMask(const newMaskData& document, const engine::Texture& preview, std::string* error = nullptr);
    static bool SaveMaskLayer(const LayerData& layer, int number, const std::filesystem::path& maskFolder,
                              std::string* error = nullptr);
    static bool CopyAllFilesAndDirs(const std::filesystem::path& source, const std::filesystem::path& target,
                                    std::string* error = nullptr);
    // The stored document of a mask id (decimal 64-bit text); none with error when it cannot be read.
    static std::optional<newMaskData> LoadLocalNewMask(const std::string& maskId, std::string* error = nullptr);
    static std::optional<newMaskData> LoadTmpMask(std::string* error = nullptr);
    static bool isNweMask(const std::string& maskId);

private:
    engine::Ref<engine::Texture2D> maskTexture_, previewTexture_;
    engine::Ref<engine::Sprite> preview_;
};

class FaceMasksData {
public:
    std::vector<MaskData> masks;
    bool isLocalMasksLoaded = false;

    // The catalogue of this run, read from the package's "catalogues/FaceMasksData.json" on first
    // use (an empty catalogue when it cannot be read).
    static FaceMasksData& Instance();
    static inline engine::StaticEvent<> OnFaceMasksUpdated{true};

    std::vector<MaskData>& Masks();
    std::vector<MaskData>& GetMasks() { return Masks(); }
    MaskData GetMaskByName(const std::string& name) const;
    MaskData GetMaskById(int64_t id) const;
    bool HasMaskWithID(int64_t id) const;
    static void UpdateLastTime(MaskData& record);
    void UpdateLocalMasks();
    void DeleteLocalMaskByName(const std::string& name);
    void DeletelMaskByName(const std::string& name);

    ENGINE_FIELDS(FaceMasksData, masks)

private:
    void RemoveWithFolder(const MaskData& record);
};

struct FiltersData {
    std::string UniqueName;
    std::string PreviewName;
    std::string CallToActionText;
    ENGINE_FIELDS(FiltersData, UniqueName, PreviewName, CallToActionText)

    engine::Texture2D* PreviewTexture();
    engine::Sprite* Preview();

private:
    engine::Ref<engine::Texture2D> previewTexture_;
    engine::Ref<engine::Sprite> preview_;
};

class CameraFiltersData {
public:
    std::vector<FiltersData> filters;
    bool isLocalFilterLoaded = false;
    static CameraFiltersData& Instance();
    static inline engine::StaticEvent<> OnFiltersUpdated{true};
    std::vector<FiltersData>& Filters() { return filters; }
    std::vector<FiltersData>& GetFilters() { return filters; }
    FiltersData GetFilterByName(const std::string& name) const;
    ENGINE_FIELDS(CameraFiltersData, filters)
};
