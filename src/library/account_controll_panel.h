#pragma once
// The account panel in its least form: the user's names, the album grid shown for an activated
// account, and the activation panel asked for otherwise.

#include <cstdint>
#include <optional>
#include <string>

#include "backend/records/account_records.h"
#include "engine/core/component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine
class AccountActivationPanel;

class AccountControllPanel : public engine::Component {
public:
    engine::Ref<engine::Text> userName;
    engine::Ref<engine::Text> fullName;
    engine::Ref<engine::GameObject> albumGrid;
    engine::Ref<AccountActivationPanel> activationPanel;

    void HidePanel();
    // The user-name label becomes the text before the first "@"; the panel opens.
    void Initialize(const std::string& name);
    // Fills the panel from the profile; opens it only when showPanel.
    void Initialize(const Backend::UserProfile& profile, bool showPanel);
    // The account has been activated.
    void OnActivated();

    // The id of the profile last shown.
    std::optional<int32_t> shownId() const { return shownId_; }

private:
    std::optional<int32_t> shownId_;
};
