// The two plain album lists and the texture cleaner: local albums in reused cells, the first page
// of the service's albums with their covers, and the texture freed when its image goes off.

#include "app/library/account_side_fixture.h"
#include "backend/search/search_request_controller.h"
#include "engine/gfx/image_codec.h"
#include "engine/gui/sprite.h"
#include "library/albums_panel_controller.h"
#include "library/albums_scroll_view.h"
#include "library/cleaner.h"

using namespace library_testing;
using engine::GameObject;

namespace {
// The texture is created in the AssetStore, not on the stack, so the returned reference outlives
// the call. One flat colour fills it: Picture(4, 2) writes 8 pixels, and Apply comes after the
// last of them.
engine::Texture2D& Picture(int w, int h, engine::Color colour = engine::Color::white) {
    auto& t = engine::AssetStore::Create<engine::Texture2D>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t.SetPixel(x, y, colour);
    t.Apply();
    return t;
}

class SimpleAlbumListTest : public testing_support::EngineTest {};

// An AlbumUI cell template with its picture, button and name, kept inactive.
AlbumUI& AlbumCellTemplate() {
    // The cell goes inactive before AlbumUI is added, so nothing that runs on enabling can meet
    // its three references while they are still empty.
    auto& cell = engine::CreateUIObject("AlbumCell");
    cell.SetActive(false);
    auto& ui = cell.AddComponent<AlbumUI>();
    ui.image = &cell.AddComponent<engine::Image>();
    ui.button = &cell.AddComponent<engine::Button>();
    ui.albumNameText = &engine::CreateUIObject("Name", &cell.transform()).AddComponent<engine::Text>();
    return ui;
}
}  // namespace

TEST_F(SimpleAlbumListTest, LocalAlbumsFillReusedCellsAndATapReportsItsAlbum) {
    auto& list = GameObject::Create("AlbumsPanel").AddComponent<AlbumsPanelController>();
    list.albumUITemplate = &AlbumCellTemplate();
    list.albumsParent = &engine::CreateUIObject("Albums").transform();
    // The widths differ on purpose: the sprite's rectangle must be 4 wide for A and 2 wide for B
    // and C, so a fixed size in the list could not pass.
    std::vector<Album> albums{{"A", &Picture(4, 2)}, {"B", &Picture(2, 2)}, {"C", &Picture(2, 2)}};
    std::vector<std::string> chosen;
    // The callback writes into a local vector by reference, and the same callback goes to both
    // InitAlbums calls, so the vector keeps the taps of both rounds in order.
    auto choose = [&](const Album& a) { chosen.push_back(a.albumName); };
    list.InitAlbums(albums, choose);
    ASSERT_EQ(list.albumsPool.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        AlbumUI& cell = *list.albumsPool[i];
        EXPECT_TRUE(cell.gameObject().activeSelf());
        EXPECT_EQ(cell.transform().parent(), list.albumsParent.get());
        EXPECT_EQ(cell.albumNameText->text(), albums[i].albumName);
        ASSERT_TRUE(cell.image->sprite());
        EXPECT_EQ(cell.image->sprite()->texture().get(), albums[i].albumTexture.get());
        EXPECT_EQ(cell.image->sprite()->rect().width, static_cast<float>(albums[i].albumTexture->width()));
    }
    // Raising the event directly stands in for a finger. Cell 1 holds B, so a listener that
    // captured the wrong index or the last album would report A or C.
    list.albumsPool[1]->button->onClick.Raise();
    EXPECT_EQ(chosen, std::vector<std::string>{"B"});

    // Fewer albums: the same cells, the rest hidden; the old picture goes and the button reports
    // only the new album.
    engine::Ref<engine::Sprite> old = list.albumsPool[0]->image->sprite().get();
    // One album against a pool of three: cell 0 is refilled with D, cells 1 and 2 are only
    // switched off, and the pool keeps its size. The Ref taken just before turns false once the
    // replaced sprite is destroyed.
    list.InitAlbums({{"D", &Picture(2, 2)}}, choose);
    ASSERT_EQ(list.albumsPool.size(), 3u);
    EXPECT_FALSE(old);
    EXPECT_EQ(list.albumsPool[0]->albumNameText->text(), "D");
    EXPECT_FALSE(list.albumsPool[1]->gameObject().activeSelf());
    EXPECT_FALSE(list.albumsPool[2]->gameObject().activeSelf());
    // If cell 0 still carried its first listener, this tap would add A as well, so the exact list
    // of B and D proves that the old binding went.
    list.albumsPool[0]->button->onClick.Raise();
    EXPECT_EQ(chosen, (std::vector<std::string>{"B", "D"}));
}

TEST_F(SimpleAlbumListTest, TheCleanerFreesItsImagesTextureWhenSwitchedOff) {
    auto& go = engine::CreateUIObject("Cover");
    auto& image = go.AddComponent<engine::Image>();
    // This Ref only watches the texture and does not keep it alive, which lets the test see it
    // being freed.
    engine::Ref<engine::Texture2D> texture = &Picture(2, 2);
    image.SetSprite(engine::Sprite::Create(texture.get(), engine::Rect{0, 0, 2, 2}));
    go.AddComponent<Cleaner>();
    // Two frames with the image still on show that the texture is not freed early.
    Frames(2);
    EXPECT_TRUE(texture);
    go.SetActive(false);
    // The check waits a frame after the switch-off, so a destruction deferred to the end of the
    // frame counts too.
    Frames(1);
    EXPECT_FALSE(texture);
}

namespace {
class AlbumsScrollViewTest : public AccountSideTest {
protected:
    // Everything is assembled under an inactive object and switched on last, so the view finds its
    // controller, parent, button and template in place. Switching on also starts the load, as the
    // test calls nothing else, so the routes must be filled and the sign-in done before this call.
    AlbumsScrollView& BuildView() {
        auto& go = engine::CreateUIObject("AlbumsScrollView");
        go.SetActive(false);
        auto& view = go.AddComponent<AlbumsScrollView>();
        view.searchRequestController = &go.AddComponent<Backend::SearchRequestController>();
        view.stickersParent = &engine::CreateUIObject("Cells", &go.transform()).transform();
        view.closePanelButton = &engine::CreateUIObject("Close", &go.transform()).AddComponent<engine::Button>();
        auto& cell = engine::CreateUIObject("AlbumItem", &go.transform());
        cell.SetActive(false);
        auto& item = cell.AddComponent<AlbumUIItem>();
        item.aButton = &cell.AddComponent<engine::Button>();
        item.albumCover = &engine::CreateUIObject("Cover", &cell.transform()).AddComponent<engine::RawImage>();
        // Alpha 0 hides the empty cover. The test later expects plain white, so the view has to
        // reveal the cover when the texture arrives.
        item.albumCover->color = engine::Color{1, 1, 1, 0};
        item.albumName = &engine::CreateUIObject("Name", &cell.transform()).AddComponent<engine::Text>();
        view.albumUIItemTemplate = &item;
        go.SetActive(true);
        return view;
    }
};
}  // namespace

TEST_F(AlbumsScrollViewTest, ShowsTheFirstPageWithCoversAndCloses) {
    auto png = engine::EncodeToPNG(Picture(8, 8, engine::Color{0, 1, 0, 1}));
    routes.PutFile("cover.png", std::string(png.begin(), png.end()), "image/png");
    routes.AddAlbum({.id = 1, .title = "Trips", .coverId = "c1", .coverImage = "cover.png"});
    // These make four albums in all, one more than the page of three, so the last cell must be A3
    // and A4 must not appear.
    for (int i = 2; i <= 4; ++i) routes.AddAlbum({.id = i, .title = "A" + std::to_string(i)});
    SignIn();
    AlbumsScrollView& view = BuildView();
    ASSERT_TRUE(StepUntil([&] { return view.currentActiveStickersCount > 0; }));
    ASSERT_EQ(view.stickersUI.size(), 3u) << "the first page only";
    EXPECT_EQ(view.currentActiveStickersCount, 3);
    AlbumUIItem& first = *view.stickersUI[0];
    EXPECT_EQ(first.albumName->text(), "Trips");
    EXPECT_EQ(view.stickersUI[2]->albumName->text(), "A3");
    // The expected value is not the service's id, which is 1 for this album.
    EXPECT_EQ(first.albumID, 0);
    // Covers arrive separately from the list, so a filled cell may still lack its picture and
    // needs a second wait.
    ASSERT_TRUE(StepUntil([&] { return static_cast<bool>(first.albumCover->texture); }));
    EXPECT_EQ(first.albumCover->color, engine::Color::white);
    engine::Ref<engine::Texture> cover = first.albumCover->texture.get();
    EXPECT_FALSE(view.stickersUI[1]->albumCover->texture) << "an album without a cover shows none";

    view.closePanelButton->onClick.Raise();
    EXPECT_FALSE(view.gameObject().activeSelf());
    view.ShowPanel();
    EXPECT_TRUE(view.gameObject().activeSelf());
    // ShowPanel enabled the view again after the first close, so this click proves that the button
    // still works after a full off and on.
    view.closePanelButton->onClick.Raise();
    EXPECT_FALSE(view.gameObject().activeSelf()) << "bound once per enabling";

    engine::Object::Destroy(&first.gameObject());
    Frames(1);
    EXPECT_FALSE(cover) << "the cover goes with its cell";
}
