#pragma once
// A panel header that, while an upload runs, shows its progress in place of its normal content.

#include "backend/uploads/object_uploading_handler.h"
#include "engine/core/component.h"

namespace engine {
class GameObject;
class Slider;
}  // namespace engine
namespace Backend {
class AccountControll;
}

class PickingPanelHeaderController : public engine::Component {
public:
    engine::Ref<engine::GameObject> defaultPanel;
    engine::Ref<engine::GameObject> uploadingPanel;
    engine::Ref<engine::Slider> progressSlider;
    engine::Ref<Backend::AccountControll> aControll;
    engine::Ref<Backend::ObjectUploadingHandler> currUploader;

    void OnEnable() override;
    void OnDisable() override;

    // Follows the first running upload, or shows the default content when none runs.
    void UpdateUploader();
    void SetUploader(Backend::ObjectUploadingHandler* handler);
    void SetDefault();

    void CurrOnProgressHandler(const Backend::ObjectUploadingHandler::UploadingProgress& progress);
    void CurrOnUploadedHandler(const Backend::ObjectUploadingHandler::Response& response,
                               Backend::ObjectUploadingHandler::AccessType access);
    void CurrOnErrorHandler(const std::string& message);

private:
    void Unsubscribe();
};
