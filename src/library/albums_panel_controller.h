#pragma once
// A plain list of local albums: one AlbumUI cell per Album record, made from a template under a
// container and reused; cells past the album count are hidden.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/gfx/texture.h"
#include "engine/gui/image.h"
#include "engine/gui/selectable.h"
#include "engine/gui/text.h"

struct Album {
    std::string albumName;
    engine::Ref<engine::Texture> albumTexture;
};

class AlbumUI : public engine::Component {
public:
    using SelectCallback = std::function<void(const Album&)>;

    engine::Ref<engine::Image> image;
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Text> albumNameText;

    // Shows the album (a sprite over its whole texture) and makes onAlbumSelected the button's
    // only listener; the sprite shown before is destroyed.
    void InitAlbum(const Album& album, SelectCallback onAlbumSelected);

    std::unique_ptr<Component> Clone() const override { return CloneAs<AlbumUI>(); }
    void Remap(const engine::CloneMap& map) override;
    std::string typeName() const override { return "AlbumUI"; }
};

class AlbumsPanelController : public engine::Component {
public:
    engine::Ref<AlbumUI> albumUITemplate;
    engine::Ref<engine::Transform> albumsParent;
    std::vector<engine::Ref<AlbumUI>> albumsPool;

    void InitAlbums(const std::vector<Album>& albums, AlbumUI::SelectCallback onAlbumSelected);

    std::string typeName() const override { return "AlbumsPanelController"; }
};
