#pragma once
// The save form of the creation tools as the 3D-sticker scene sees it: shown for one save with a
// preview, hidden, and read into an upload. The form itself (maskSavePanel) sits in the mask builder.

#include <functional>
#include <string>

#include "backend/albums/albums_conroller.h"
#include "backend/uploads/upload_records.h"
#include "engine/core/component.h"

namespace engine {
class Texture;
}

class SaveForm : public engine::Component {
public:
    using SaveAction = std::function<void()>;

    // Shows the form for one save; the form takes the preview (destroyed when replaced or hidden).
    virtual void ShowPanel(SaveAction saveAction, engine::Texture* preview) = 0;
    virtual void HidePanel() = 0;
    virtual bool IsShown() const = 0;
    virtual Media3dUploadData GetData(const std::string& archive, const std::string& preview,
                                      Backend::AlbumsConroller::contentType type) const = 0;
};
