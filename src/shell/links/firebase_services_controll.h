#pragma once
// Item links: a received link's "?image_id=" names an item, which is fetched and offered in the
// library's link dialog; confirming downloads it into the local content store and puts it on the
// camera screen. Short-link sharing is not part of this build.

#include <optional>
#include <string>
#include <string_view>

#include "backend/records/content_records.h"
#include "backend/search/search_types.h"
#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace engine {
class GameObject;
}
namespace Backend {
class Sticker3DRequestController;
}
class AccountControllPanel;
class ErrorMessageController;
class ExternalOpenPanel;

class FireBaseServicesControll : public engine::Component {
public:
    static inline engine::Ref<FireBaseServicesControll> Instance;  // the first live one

    engine::Ref<Backend::Sticker3DRequestController> sRequestControll;
    engine::Ref<ExternalOpenPanel> eOpenPanel;
    engine::Ref<engine::GameObject> loadingPanel;
    engine::Ref<AccountControllPanel> aControll;
    engine::Ref<ErrorMessageController> emc;  // shown for a hair link
    Backend::SearchTypes lastType = Backend::SearchTypes::sticker3d;
    Backend::Object3d::Object3d lastObject;

    void Awake() override;
    void OnDestroy() override;

    // A link received with its full text.
    void OnDynamicLinkHandler(const std::string& link);
    // The text after the first "?image_id=" of the unescaped link, up to "&"; nothing without one.
    static std::optional<std::string> ParseIdFromUrl(std::string_view url);
    void LoadModelInfo(const std::string& id);
    void OnStickerDataReceived(const Backend::Object3d::Object3d& item);
    void ProcessAvatar(const Backend::Object3d::Object3d& item);
    void OpenModelOrMask();
    void onError();

    std::string typeName() const override { return "FireBaseServicesControll"; }

private:
    engine::Routine OpenModel(bool mask);
    engine::Routine OpenAvatar(std::string type);
    void ShowLoading(bool shown);
};
