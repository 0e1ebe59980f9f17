#pragma once
// The dialog an item link opens: the item's preview and a title naming its kind, a confirm button
// running the action the link handling passed in, and a cancel button. The dialog shows once the
// preview is there, and only the preview of the item it was last asked for; showing it again
// replaces its button bindings, so each tap acts once.

#include <cstdint>
#include <functional>
#include <string>

#include "backend/records/content_records.h"
#include "backend/search/search_types.h"
#include "engine/core/component.h"
#include "engine/core/event.h"

namespace engine {
class Button;
class RawImage;
class Text;
class Texture2D;
}  // namespace engine

class ExternalOpenPanel : public engine::Component {
public:
    engine::Ref<engine::Text> Title;
    engine::Ref<engine::RawImage> Preview;
    engine::Ref<engine::Button> BuyButton;
    engine::Ref<engine::Button> CancelButton;
    std::string modelBuyText = "Open this model?";
    std::string MaskBuyText = "Open this mask?";
    std::string AvatarBuyText = "Open this avatar part?";
    std::function<void()> onDownload;
    int64_t lastID = 0;

    void ShowPanel(const Backend::Object3d::Object3d& obj, Backend::SearchTypes sType, std::function<void()> download);
    void HidePanel();
    void BuyModel();

    void OnDestroy() override;
    std::string typeName() const override { return "ExternalOpenPanel"; }

private:
    void PreviewReceived(engine::Texture2D* texture, int64_t forId);
    void Unbind();
    void DropPreview();

    engine::Ref<engine::Texture2D> shown_;  // owned
    engine::ListenerId buyListener_ = 0;
    engine::ListenerId cancelListener_ = 0;
};
