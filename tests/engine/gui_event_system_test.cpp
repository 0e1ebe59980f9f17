/*
 * Scripts touches against small canvases and checks which object reacts, with which pointer events
 * and in what order. The fixture sets a 1000 by 800 screen and builds a canvas and an event
 * system. Touch positions and widget rectangles are then plain numbers measured from the lower
 * left. A test hands a touch state to Input and runs a frame, during which handlers and click
 * listeners append to one shared journal. The test then drains the journal and compares it with
 * the expected names, so anything left undrained would turn up in the next comparison.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/gui/canvas.h"
#include "engine/gui/event_interfaces.h"
#include "engine/gui/event_system.h"
#include "engine/gui/image.h"
#include "engine/gui/mask.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/scroll_rect.h"
#include "engine/gui/selectable.h"
#include "support/engine_fixture.h"
#include "support/image_at.h"

using namespace engine;

namespace {
// At namespace scope so that components and button listeners can write to it without knowing the
// fixture. Sharing one list also records the order of calls across different objects. The
// fixture's constructor empties it for each test.
std::vector<std::string> journal;

// Notes every pointer event it gets.
class Recorder : public Component,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IInitializePotentialDragHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    // A copy of the event data as it stood at the latest call, so a test can inspect it after the
    // frame is over.
    PointerEventData last;
    void Note(const char* what, PointerEventData& e) {
        journal.push_back(gameObject().name() + "." + what);
        last = e;
    }
    void OnPointerEnter(PointerEventData& e) override { Note("enter", e); }
    void OnPointerExit(PointerEventData& e) override { Note("exit", e); }
    void OnPointerDown(PointerEventData& e) override { Note("down", e); }
    void OnPointerUp(PointerEventData& e) override { Note("up", e); }
    void OnPointerClick(PointerEventData& e) override { Note("click", e); }
    void OnInitializePotentialDrag(PointerEventData& e) override { Note("init", e); }
    void OnBeginDrag(PointerEventData& e) override { Note("begin", e); }
    void OnDrag(PointerEventData& e) override { Note("drag", e); }
    void OnEndDrag(PointerEventData& e) override { Note("end", e); }
};

class EventSystemTest : public testing_support::EngineTest {
protected:
    // Screen settings are global, so the old values are read in the initialiser list, before
    // Configure in the body overwrites them. The destructor puts them back for whatever test runs
    // next.
    EventSystemTest()
        : savedWidth_(Screen::width()), savedHeight_(Screen::height()), savedDpi_(Screen::dpi()) {
        journal.clear();
        Screen::Configure(1000, 800, 160);
        canvas_ = &CreateUIObject("Canvas");
        canvas_->AddComponent<Canvas>();
        es_ = &GameObject::Create("EventSystem").AddComponent<EventSystem>();
    }
    ~EventSystemTest() override { Screen::Configure(savedWidth_, savedHeight_, savedDpi_); }

    // An image at a screen rectangle (its parent's lower left corner at the origin).
    GameObject& Widget(const std::string& name, Transform* parent, Rect at) {
        // A null parent means the fixture's own canvas, so most tests can give rectangles directly
        // in screen coordinates.
        return testing_support::ImageAt(name, parent ? *parent : canvas_->transform(), at);
    }
    Button& ButtonAt(const std::string& name, Rect at, Transform* parent = nullptr) {
        auto& b = Widget(name, parent, at).AddComponent<Button>();
        // The name is captured by value because the listener runs long after the caller's argument
        // is gone. It logs "A.onClick", which differs from the "A.click" a Recorder would write.
        b.onClick.Add([name] { journal.push_back(name + ".onClick"); });
        return b;
    }
    // Replaces the whole touch list with this one touch and runs one frame, so each call is one
    // frame of input. A frame run without a new call sees the finger gone, which the drag test
    // uses.
    void Finger(Vector2 p, TouchPhase phase, int id = 0) {
        Input::SetTouches({Touch{id, p, {}, phase}});
        Frames(1);
    }
    // Press and release fall in two separate frames at the same point, so no drag can start
    // between them.
    void TapAt(Vector2 p) {
        Finger(p, TouchPhase::Began);
        Finger(p, TouchPhase::Ended);
    }
    // Empties the journal as it returns it, so each check sees just what happened since the one
    // before.
    std::vector<std::string> Take() {
        auto out = journal;
        journal.clear();
        return out;
    }

    int savedWidth_, savedHeight_;
    float savedDpi_;
    GameObject* canvas_ = nullptr;
    EventSystem* es_ = nullptr;
};

using Names = std::vector<std::string>;
}  // namespace

// A covers 100 to 300 on both axes and B covers 150 to 350. The point 200, 200 therefore lies in
// both, 120, 120 in A alone and 600, 600 in neither.
TEST_F(EventSystemTest, TopMostWidgetGetsTheClick) {
    Button& a = ButtonAt("A", {100, 100, 200, 200});
    ButtonAt("B", {150, 150, 200, 200});  // later sibling: on top
    TapAt({200, 200});
    EXPECT_EQ(Take(), Names{"B.onClick"});
    TapAt({120, 120});
    EXPECT_EQ(Take(), Names{"A.onClick"});
    TapAt({600, 600});
    EXPECT_TRUE(Take().empty());

    // The list runs from front to back. The size is asserted first because the next lines index
    // into it.
    auto hits = es_->RaycastAll({200, 200});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject->name(), "B");
    EXPECT_EQ(hits[1].gameObject->name(), "A");

    // A nested canvas with its own sorting order comes on top of the rest of its canvas.
    auto& nested = a.gameObject().AddComponent<Canvas>();
    nested.overrideSorting = true;
    nested.sortingOrder = 5;
    // The same tap went to B before; A now wins although it is the earlier sibling.
    TapAt({200, 200});
    EXPECT_EQ(Take(), Names{"A.onClick"});

    // A cover on a higher canvas blocks both; without raycastTarget it lets the touch through.
    GameObject& overlay = CreateUIObject("Overlay");
    overlay.AddComponent<Canvas>().sortingOrder = 10;
    GameObject& cover = Widget("Cover", &overlay.transform(), {0, 0, 1000, 800});
    // The cover has no handler of its own, so a blocked tap leaves the journal empty rather than
    // logging another name.
    TapAt({200, 200});
    EXPECT_TRUE(Take().empty());
    cover.GetComponent<Image>()->raycastTarget = false;
    TapAt({200, 200});
    EXPECT_EQ(Take(), Names{"A.onClick"});

    // A world-space canvas is drawn by a camera, so under every screen overlay, whatever its order.
    GameObject& world = CreateUIObject("World");
    auto& worldCanvas = world.AddComponent<Canvas>();
    worldCanvas.renderMode = Canvas::RenderMode::WorldSpace;
    worldCanvas.sortingOrder = 50;
    ButtonAt("W", {150, 150, 200, 200}, &world.transform());
    TapAt({200, 200});
    EXPECT_EQ(Take(), Names{"A.onClick"});
    // With A gone the tap goes to B and not to W, so W ranks below the plain overlay canvas too,
    // in spite of its order of 50.
    a.gameObject().SetActive(false);
    TapAt({200, 200});
    EXPECT_EQ(Take(), Names{"B.onClick"});
}

// On a canvas kept inside the safe area, a panel spanning it takes the touches at the screen's
// edges it is drawn out to; a smaller control does not reach past the safe area.
TEST_F(EventSystemTest, APanelOnASafeAreaCanvasTakesTouchesOutToTheScreensEdges) {
    Screen::SetSafeInsets(0, 40, 0, 80);
    // A local destructor resets the insets however the test ends, including an early return. The
    // fixture's destructor restores just the size and the density.
    struct Reset {
        ~Reset() { Screen::SetSafeInsets(0, 0, 0, 0); }
    } reset;
    GameObject& safe = CreateUIObject("Safe");
    safe.AddComponent<Canvas>().insideSafeArea = true;
    auto& panel = CreateUIObject("Panel", &safe.transform());
    auto& rect = *AsRectTransform(panel.transform());
    // Anchors at opposite corners with zero offsets stretch the panel over its parent's whole
    // rectangle.
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({1, 1});
    rect.SetOffsetMin({0, 0});
    rect.SetOffsetMax({0, 0});
    panel.AddComponent<Image>();
    panel.AddComponent<Button>().onClick.Add([] { journal.push_back("Panel.onClick"); });
    Frames(1);
    // Ten units below the top edge, 790 here, which lies in the strip outside the safe area.
    const float top = static_cast<float>(Screen::height()) - 10;
    TapAt({200, top});
    EXPECT_EQ(Take(), Names{"Panel.onClick"}) << "in the cut-out strip above the safe area";
    TapAt({200, 10});
    EXPECT_EQ(Take(), Names{"Panel.onClick"}) << "below it";
    // The right edge moves in by 100, but x = 200 is still well inside the panel's width. The miss
    // below therefore comes from losing the reach to the screen's edge, not from tapping beside
    // the panel.
    rect.SetOffsetMax({-100, 0});  // no longer spanning the width
    Frames(1);
    TapAt({200, top});
    EXPECT_TRUE(Take().empty());
}

TEST_F(EventSystemTest, CanvasGroupsDecideWhatIsHitAndWhatReacts) {
    ButtonAt("A", {100, 100, 200, 200});
    Button& b = ButtonAt("B", {150, 150, 200, 200});
    auto& group = b.gameObject().AddComponent<CanvasGroup>();
    group.blocksRaycasts = false;
    TapAt({200, 200});
    EXPECT_EQ(Take(), Names{"A.onClick"}) << "B lets the touch through";

    // A child group that ignores its parents blocks again.
    GameObject& inner = Widget("Inner", &b.transform(), {0, 0, 100, 100});
    inner.AddComponent<CanvasGroup>().ignoreParentGroups = true;
    TapAt({200, 200});
    EXPECT_EQ(Take(), Names{"B.onClick"}) << "the click bubbles from Inner to B";

    // Not interactable: still hit (it covers A), but it does not react.
    group.blocksRaycasts = true;
    group.interactable = false;
    // This point is past Inner's far corner at 250, so it tests B's own image.
    TapAt({300, 300});
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(b.IsInteractable());
    // The group is made interactable again first, so the next tap is refused by the button's own
    // flag alone.
    group.interactable = true;
    b.SetInteractable(false);
    TapAt({300, 300});
    EXPECT_TRUE(Take().empty());
}

// Takes B out of the hit test in a different way each time and expects the tap to fall to A
// beneath. B is restored between the steps so that each cause is tested by itself.
TEST_F(EventSystemTest, InactiveDisabledAndMaskedOutObjectsAreIgnored) {
    ButtonAt("A", {100, 100, 200, 200});
    Button& b = ButtonAt("B", {150, 150, 200, 200});
    b.gameObject().SetActive(false);
    TapAt({200, 200});
    EXPECT_EQ(Take(), Names{"A.onClick"});

    b.gameObject().SetActive(true);
    // The image is what the touch hits, so disabling it hides the button from touches although the
    // Button component stays enabled.
    b.GetComponent<Image>()->SetEnabled(false);
    TapAt({200, 200});
    EXPECT_EQ(Take(), Names{"A.onClick"});

    b.GetComponent<Image>()->SetEnabled(true);
    b.gameObject().layer = 5;
    // The mask has one bit per layer. Clearing bit 5 leaves out B's layer and keeps the rest, A's
    // among them.
    es_->layerMask = ~(1 << 5);
    TapAt({200, 200});
    EXPECT_EQ(Take(), Names{"A.onClick"});
    es_->layerMask = ~0;
    TapAt({200, 200});
    EXPECT_EQ(Take(), Names{"B.onClick"});

    // Outside its mask a child is not hit.
    GameObject& viewport = Widget("Viewport", nullptr, {500, 100, 200, 200});
    viewport.AddComponent<RectMask2D>();
    viewport.GetComponent<Image>()->raycastTarget = false;
    // The item reaches from y 100 to 500 on the screen, while the viewport's mask ends at 300. The
    // tap at 350 is thus inside the item but masked out, and the one at 250 is inside both.
    ButtonAt("Item", {0, 0, 200, 400}, &viewport.transform());
    TapAt({600, 350});
    EXPECT_TRUE(Take().empty());
    TapAt({600, 250});
    EXPECT_EQ(Take(), Names{"Item.onClick"});
}

// The child has no handlers, so each event must travel up to the parent that holds the Recorder.
TEST_F(EventSystemTest, DragEventsComeInOrderAndBubbleToTheHandler) {
    GameObject& handler = Widget("Handler", nullptr, {100, 100, 300, 300});
    auto& rec = handler.AddComponent<Recorder>();
    GameObject& child = Widget("Child", &handler.transform(), {0, 0, 100, 100});

    Finger({150, 150}, TouchPhase::Began);
    EXPECT_EQ(Take(), (Names{"Handler.enter", "Handler.down", "Handler.init"}));
    // pointerPress is the object that took the press, while rawPointerPress and the current
    // raycast name the object actually under the finger.
    EXPECT_EQ(rec.last.pointerPress.get(), &handler);
    EXPECT_EQ(rec.last.rawPointerPress.get(), &child);
    EXPECT_EQ(rec.last.pointerCurrentRaycast.gameObject.get(), &child);
    // The argument is the touch id; Finger uses 0 unless told otherwise.
    EXPECT_TRUE(es_->IsPointerOverGameObject(0));
    EXPECT_FALSE(es_->IsPointerOverGameObject(1));

    Finger({155, 150}, TouchPhase::Moved);  // under the threshold
    EXPECT_TRUE(Take().empty());
    Finger({165, 150}, TouchPhase::Moved);
    EXPECT_EQ(Take(), (Names{"Handler.begin", "Handler.drag"}));
    // The delta covers the last frame's move, 155 to 165, and not the 15 units travelled since the
    // press.
    EXPECT_EQ(rec.last.delta, Vector2(10, 0));
    EXPECT_TRUE(rec.last.dragging);
    // A finger that rests raises no drag event even though the drag is still on.
    Finger({165, 150}, TouchPhase::Stationary);
    EXPECT_TRUE(Take().empty());
    Finger({180, 160}, TouchPhase::Moved);
    EXPECT_EQ(Take(), Names{"Handler.drag"});
    Finger({180, 160}, TouchPhase::Ended);
    // The handler also takes clicks, so the drag did not take the press away from it.
    EXPECT_EQ(Take(), (Names{"Handler.up", "Handler.click", "Handler.end", "Handler.exit"}));
    EXPECT_EQ(rec.last.pressPosition, Vector2(150, 150));
    Frames(1);
    EXPECT_FALSE(es_->IsPointerOverGameObject(0)) << "the finger is up";

    // A finger that vanishes without an ended phase is released where it was.
    Finger({150, 150}, TouchPhase::Began);
    Take();
    // No touch is supplied for this frame. The release follows without an "end", since no drag had
    // begun.
    Frames(1);
    EXPECT_EQ(Take(), (Names{"Handler.up", "Handler.click", "Handler.exit"}));
}

TEST_F(EventSystemTest, DraggingAScrollViewMovesItsContentAndCancelsTheClick) {
    GameObject& view = Widget("View", nullptr, {0, 0, 200, 200});
    view.AddComponent<RectMask2D>();
    auto& scroll = view.AddComponent<ScrollRect>();
    GameObject& contentObject = CreateUIObject("Content", &view.transform());
    auto& content = *AsRectTransform(contentObject.transform());
    // The content hangs from the view's top edge, as wide as the view and 600 high. With a view
    // 200 high that leaves 400 to scroll.
    content.SetAnchorMin({0, 1});
    content.SetAnchorMax({1, 1});
    content.SetPivot({0.5f, 1});
    content.SetSizeDelta({0, 600});
    scroll.content = Ref<RectTransform>(&content);
    scroll.horizontal = false;
    ButtonAt("Item", {0, 500, 200, 100}, &content.transform());  // the top row of the content
    std::vector<Vector2> positions;
    scroll.onValueChanged.Add([&](Vector2 p) { positions.push_back(p); });
    Frames(1);
    EXPECT_EQ(scroll.normalizedPosition().y, 1);

    Finger({100, 150}, TouchPhase::Began);
    Finger({100, 170}, TouchPhase::Moved);  // the drag begins here
    Finger({100, 200}, TouchPhase::Moved);
    // The content follows the finger from where the drag began, not from the press: 200 - 170 =
    // 30.
    EXPECT_EQ(content.anchoredPosition(), Vector2(0, 30));
    ASSERT_FALSE(positions.empty());
    // Position 1 is the top and 0 the bottom, so 30 of 400 scrolled gives 1 - 30 / 400 = 0.925.
    EXPECT_NEAR(positions.back().y, 0.925f, 1e-4f);
    Finger({100, 200}, TouchPhase::Ended);
    // The button takes the press but the scroll view takes the drag. As these are different
    // objects the press is cancelled, unlike in the Recorder test, where one object does both.
    EXPECT_TRUE(Take().empty()) << "no click after a drag";

    // It glides on after the release until stopped.
    float released = content.anchoredPosition().y;
    Frames(1);
    EXPECT_GT(content.anchoredPosition().y, released);
    scroll.StopMovement();
    float stopped = content.anchoredPosition().y;
    Frames(2);
    EXPECT_EQ(content.anchoredPosition().y, stopped);

    // The bottom of the content is reached at 600 - 200 = 400.
    scroll.SetNormalizedPosition({0, 0});
    EXPECT_NEAR(content.anchoredPosition().y, 400, 1e-3f);
}

// Selection happens on the press, so it is checked before the finger lifts. A press on empty space
// then clears it.
TEST_F(EventSystemTest, PressingElsewhereDropsTheSelection) {
    Button& a = ButtonAt("A", {100, 100, 100, 100});
    Finger({150, 150}, TouchPhase::Began);
    EXPECT_EQ(es_->currentSelectedGameObject(), &a.gameObject());
    EXPECT_TRUE(a.hasSelection());
    Finger({150, 150}, TouchPhase::Ended);
    TapAt({600, 600});
    EXPECT_EQ(es_->currentSelectedGameObject(), nullptr);
    EXPECT_FALSE(a.hasSelection());
}

TEST_F(EventSystemTest, AHandlerMaySwitchTheEventSystemOff) {
    Button& a = ButtonAt("A", {100, 100, 100, 100});
    // Runs while the event system is still working through the frame's touches, with a second
    // finger in the list, so the pointer data may be dropped in the middle of that work.
    a.onClick.Add([this] { es_->gameObject().SetActive(false); });
    Input::SetTouches({Touch{0, {150, 150}, {}, TouchPhase::Began}, Touch{1, {600, 600}, {}, TouchPhase::Began}});
    Frames(1);
    Input::SetTouches({Touch{0, {150, 150}, {}, TouchPhase::Ended}, Touch{1, {600, 600}, {}, TouchPhase::Ended}});
    Frames(1);
    EXPECT_EQ(Take(), Names{"A.onClick"});
    EXPECT_EQ(EventSystem::current(), nullptr);

    es_->gameObject().SetActive(true);
    EXPECT_EQ(EventSystem::current(), es_);
    EXPECT_EQ(es_->GetPointerData(1), nullptr) << "the pointers were forgotten";
    // The listener is still attached, so this tap is delivered and then switches the event system
    // off again.
    TapAt({150, 150});
    EXPECT_EQ(Take(), Names{"A.onClick"});
}
