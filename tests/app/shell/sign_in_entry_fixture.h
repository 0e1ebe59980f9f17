#pragma once
// The account owner and the sign-in entry against the loopback service, with the three scenes
// in the build so that the 3D-sticker scene can be loaded.

#include <gtest/gtest.h>

#include <string>

#include "app/backend/backend_fixture.h"
#include "account/account_controll.h"
#include "account/sign_in_switch.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace shell_testing {

class SignInEntryTest : public backend_testing::BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        engine::SceneManager::ClearBuild();
        for (const char* name : {"start", "main", "sticker3d"})
            engine::SceneManager::AddToBuild(name, [](engine::Scene&) {});

        account = &engine::GameObject::Create("AccountControll").AddComponent<Backend::AccountControll>();
        entry = &engine::GameObject::Create("SignInSwitch").AddComponent<SignInSwitch>();
        entry->aControll = account;
        entry->switchPanel = &engine::GameObject::Create("SwitchPanel");
        entry->switchPanel->SetActive(false);
    }

    // Signs in as the service's user with that account status.
    void SignIn(const std::string& status) {
        devservice::Account user;
        user.status = status;
        routes.SetAccount(user);
        // As the sign-in panel does: the token is stored once the profile has come.
        bool done = false;
        const auto failed = [&](const std::string& e, const std::string&) {
            ADD_FAILURE() << e;
            done = true;
        };
        account->SignIn("dev@example.org", "secret", failed, [&](const Backend::UserAuthData&) {
            account->GetProfile(failed, [&](const Backend::UserProfile&) { done = true; }, false);
        });
        ASSERT_TRUE(StepUntil([&] { return done; }));
    }
    std::string ActiveSceneName() const { return engine::SceneManager::GetActiveScene()->name(); }

    Backend::AccountControll* account = nullptr;
    SignInSwitch* entry = nullptr;
};

}  // namespace shell_testing
