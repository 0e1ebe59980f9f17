/*
 * Builds the account screens under a canvas and gives tests the steps and queries they share.
 * SetUp must run first, as it fills the pointers that the rest uses; OpenAccountPanel includes
 * SignIn and leaves the panel ready for clicks. The service answers over several frames, so the
 * helpers step the engine until a condition holds. The cell queries search the scene anew on each
 * call, and can therefore be polled while a list is still loading.
 */
#pragma once
// The account side of the camera scene as the application builds it (account objects, album
// screens, info form, album picker) against the loopback service, signed in as its active user.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/backend/backend_fixture.h"
#include "support/test_clips.h"
#include "app/scenes/account_objects.h"
#include "account/account_controll.h"
#include "engine/core/game_object.h"
#include "engine/gui/canvas.h"
#include "engine/gui/event_system.h"
#include "engine/gui/text.h"
#include "account/account_controll_panel.h"
#include "library/album_content_panel.h"
#include "library/album_p_ui.h"
#include "library/albums_parser.h"
#include "library/albums_toolbar.h"
#include "library/content_item_toolbar.h"
#include "library/edit_content_info_panel.h"
#include "library/object3d_ui_extended.h"
#include "ui/grids/new_pullable_grid_controller.h"
#include "ui/popups/error_message_controller.h"
#include "ui/popups/question_panel.h"

namespace library_testing {

using engine::GameObject;

using testing_support::TestClip;

class AccountSideTest : public backend_testing::BackendTest {
protected:
    void SetUp() override {
        // The base comes first: the routes and the service used below belong to it.
        BackendTest::SetUp();
        GameObject::Create("EventSystem").AddComponent<engine::EventSystem>();
        auto& canvas = engine::CreateUIObject("CameraCanvas");
        canvas.AddComponent<engine::Canvas>();
        account = &app::scenes::BuildAccountObjects(engine::CreateUIObject("CameraScreen", &canvas.transform()));
        panel = account->AccountPanel.get();
        parser = GameObject::FindObjectOfType<AlbumsParser>(true);
        toolbar = GameObject::FindObjectOfType<AlbumsToolbar>(true);
        content = GameObject::FindObjectOfType<AlbumContentPanel>(true);
        items = GameObject::FindObjectOfType<ContentItemToolbar>(true);
        form = GameObject::FindObjectOfType<EditContentInfoPanel>(true);
        // Small pages keep lists short: an album of three items fills exactly one page.
        routes.SetPageSize(3);
    }

    // Signs in as the sign-in panel does: the token is stored once the profile has come.
    void SignIn() {
        bool done = false;
        // A failure also sets done, so the wait below ends at once with the service's message
        // instead of running into its limit.
        const auto failed = [&](const std::string& e, const std::string&) {
            ADD_FAILURE() << e;
            done = true;
        };
        account->SignIn("dev@example.org", "secret", failed, [&](const Backend::UserAuthData&) {
            // The profile is requested from inside the sign-in callback, so done becomes true
            // after both answers and not after the first.
            account->GetProfile(failed, [&](const Backend::UserProfile&) { done = true; }, false);
        });
        ASSERT_TRUE(StepUntil([&] { return done; }));
    }

    // Signs in and opens the account panel, as "My Albums" does.
    void OpenAccountPanel() {
        SignIn();
        account->TryShowAccountPaneloRSignin();
        // The album list is shown for an active user, so waiting for it as well means that the
        // profile's status has been handled.
        ASSERT_TRUE(StepUntil([&] { return panel->gameObject().activeSelf() && parser->gameObject().activeSelf(); }));
        Frames(2);  // the panel's Start binds its buttons
    }

    // The album cells that show an album, in grid order.
    std::vector<AlbumPUI*> AlbumCells() const {
        // Cells without an index or an album are skipped, and so are those outside the parser's
        // own branch of the scene.
        std::vector<AlbumPUI*> cells;
        for (auto* cell : GameObject::FindObjectsOfType<AlbumPUI>())
            if (cell->dataIndex >= 0 && cell->currentAlbum() && cell->transform().IsChildOf(parser->transform()))
                cells.push_back(cell);
        // The search is not relied on for order, so the index decides.
        std::sort(cells.begin(), cells.end(), [](auto* a, auto* b) { return a->dataIndex < b->dataIndex; });
        return cells;
    }
    // Null until the album's cell exists, which lets tests wait for it.
    AlbumPUI* CellOf(int64_t albumId) const {
        for (auto* cell : AlbumCells())
            if (cell->CheckId(albumId)) return cell;
        return nullptr;
    }
    std::vector<std::string> Titles() const {
        std::vector<std::string> titles;
        for (auto* cell : AlbumCells()) titles.push_back(cell->albumName->text());
        return titles;
    }
    std::vector<Object3DUIExtended*> ItemCells() const {
        std::vector<Object3DUIExtended*> cells;
        // Unlike AlbumCells this does not check the parent; an index and an item id of 0 or more
        // are enough.
        for (auto* cell : GameObject::FindObjectsOfType<Object3DUIExtended>())
            if (cell->dataIndex >= 0 && cell->id() >= 0) cells.push_back(cell);
        std::sort(cells.begin(), cells.end(), [](auto* a, auto* b) { return a->dataIndex < b->dataIndex; });
        return cells;
    }
    // The text a pop-up shows, or "" while it is hidden.
    static std::string Shown(const ErrorMessageController* popup) {
        // A missing pop-up also gives "", so waiting for a text that is not empty means waiting
        // for the pop-up to appear.
        return popup && popup->gameObject().activeSelf() ? popup->message->text() : std::string();
    }
    // Counts everything since the service started, with an exact path, so tests usually compare
    // with an earlier count.
    size_t Count(const std::string& method, const std::string& path) const {
        size_t n = 0;
        for (const auto& r : service.requests())
            if (r.method == method && r.path == path) ++n;
        return n;
    }

    // Not owned: these point into the scene and are null until SetUp has run.
    Backend::AccountControll* account = nullptr;
    AccountControllPanel* panel = nullptr;
    AlbumsParser* parser = nullptr;
    AlbumsToolbar* toolbar = nullptr;
    AlbumContentPanel* content = nullptr;
    ContentItemToolbar* items = nullptr;
    EditContentInfoPanel* form = nullptr;
};

}  // namespace library_testing
