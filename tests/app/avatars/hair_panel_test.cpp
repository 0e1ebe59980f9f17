// The head builder's hair and accessories over a stand-in head: the row of stored recent
// hairstyles, loading a hairstyle onto the head (taps while loading, a failed or late load), the
// hair colour, the search's pick, and the morphs' accessories by slider weight.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "avatars/builder/builder_panels.h"
#include "avatars/builder/face_builder_controller.h"
#include "avatars/builder/face_options.h"
#include "avatars/builder/hair_accessories_spawner.h"
#include "avatars/builder/preset_list_item.h"
#include "avatars/builder/recent_hairstyles.h"
#include "avatars/head/ar_face_accesories_bones_controller.h"
#include "avatars/head/avatar_face_builder_controller.h"
#include "avatars/head/virtual_bones.h"
#include "backend/store/object3d_loading_tool.h"
#include "engine/core/game_object.h"
#include "engine/data/prefs.h"
#include "engine/gfx/material.h"
#include "engine/gui/image.h"
#include "engine/gui/selectable.h"
#include "engine/gui/text.h"
#include "backend/records/recording_content.h"
#include "hub/complex_recording_controller.h"
#include "support/avatar_hair_samples.h"
#include "support/engine_fixture.h"
#include "support/fake_face.h"
#include "support/head_builder_samples.h"
#include "support/step_until.h"

namespace {
using namespace Velmorant::Avatars;
using engine::Color;
using engine::GameObject;
using testing_support::FakeFace;
namespace hair = testing_support::avatar_hair;
using Ids = std::vector<int64_t>;
using Names = std::vector<std::string>;

// Two ways for a load to fail: SetUp writes no model for kNotStored, while kBroken has a file
// whose content can't be imported.
constexpr int64_t kNotStored = 7150, kBroken = 7160;

class HairPanelTest : public testing_support::EngineTest {
protected:
    // Order matters here: the config and the stored models come first, then the controller with
    // its morph lists, then the panel, and the head last, once everything that works on it is
    // wired.
    void SetUp() override {
        EngineTest::SetUp();
        ConfigLoader::SetCurrentConfig(testing_support::SampleFaceOptions());
        std::string error;
        for (int64_t id : {hair::kPackHair[0], hair::kPackHair[1], hair::kSearchedHair})
            ASSERT_TRUE(hair::StoreHairstyle(persistent() / "Avatars", id, &error)) << error;
        // Six bytes that begin like a binary glTF but end before its 12-byte header is complete,
        // so the file is found and the import fails.
        const std::vector<uint8_t> garbage = {'g', 'l', 'T', 'F', 0, 0};
        ASSERT_TRUE(hair::StoreHairstyle(persistent() / "Avatars", kBroken, &error, &garbage)) << error;

        auto& host = GameObject::Create("Host");
        faces = &host.AddComponent<FaceBuilderController>();
        // CreateFace below runs this hook. The fixture owns the fake face and the head gets a
        // plain pointer, so the face outlives DestroyFace, and another call would replace it.
        faces->makeHead = [this] {
            face = std::make_unique<FakeFace>(std::vector<std::string>{"nose_long", FaceBuilderController::kNoEars});
            auto& head = GameObject::Create("Head");
            head.AddComponent<AvatarFaceBuilderController>();
            return FaceBuilderController::Head{&head, face.get(), nullptr};
        };
        // The three morph lists are parallel and share one index: Ears 0, Nothing 1, Headset 2.
        // Nothing still pushes a null accessory, because skipping it would move Headset to index
        // 1.
        for (const char* name : {"Ears", "Nothing", "Headset"}) {
            GameObject* accessory = nullptr;
            if (std::string(name) != "Nothing") {
                accessory = &GameObject::Create(name);
                GameObject::Create("Part", &accessory->transform());
                accessory->SetActive(false);
            }
            faces->morphs.morphNmaes.push_back(name);
            faces->morphs.morphBS.push_back("morph_" + std::string(name));
            faces->morphs.MorphAccessories.emplace_back(accessory);
        }

        auto& templates = GameObject::Create("Templates");
        templates.SetActive(false);
        cell = &Cell("Cell", templates);
        more = &Cell("SearchCell", templates);

        auto& panelHost = GameObject::Create("HairHost");
        // The host stays inactive while the spawner is filled in. Activating it and stepping a
        // frame then starts the spawner with its templates, default ids and controller already
        // set.
        panelHost.SetActive(false);
        spawner = &panelHost.AddComponent<ARFaceAccessoriesSpawner>();
        spawner->panel = &GameObject::Create("HairPanel");
        spawner->optionsContainer = &spawner->panel->transform();
        spawner->cellTemplate = cell;
        spawner->searchCellTemplate = more;
        spawner->faceBuilderController = faces;
        spawner->defaultHairColors = {{0.3f, 0.2f, 0.1f, 1}, {0.9f, 0.8f, 0.4f, 1}};
        // The id without a model sits between two good ones, so the tests can tell the stored
        // list, which keeps it, from the row, which leaves it out.
        spawner->DefaultHairstilesID = {hair::kPackHair[0], kNotStored, hair::kPackHair[1]};
        spawner->spawnPreviewHair = [this] { ++previewHairCalls; };
        panelHost.SetActive(true);
        Frames(1);  // the spawner starts

        morphs = &host.AddComponent<FaceBuilderMorphController>();
        morphs->faceBuilderController = faces;
        morphs->accessoriesController = spawner;
        faces->CreateFace();
    }

    // Outline, picture and caption are separate child objects, so each can be switched on or off
    // alone. The tests read those active flags.
    PresetListItem& Cell(const char* name, GameObject& parent) {
        auto& go = GameObject::Create(name, &parent.transform());
        auto& c = go.AddComponent<PresetListItem>();
        c.button = &go.AddComponent<engine::Button>();
        c.outline = &GameObject::Create("Outline", &go.transform());
        c.image = &GameObject::Create("Picture", &go.transform()).AddComponent<engine::RawImage>();
        c.nameText = &GameObject::Create("Name", &go.transform()).AddComponent<engine::Text>();
        return c;
    }

    Names Row() const {
        Names names;
        // An item is a reference that turns false once its object is destroyed. Printing "(gone)"
        // makes a stale entry show up in the comparison instead of being dereferenced.
        for (const auto& item : spawner->items) names.push_back(item ? item->gameObject().name() : "(gone)");
        return names;
    }
    Names Outlined() const {
        Names names;
        for (const auto& item : spawner->items)
            if (item && item->outline->activeSelf()) names.push_back(item->gameObject().name());
        return names;
    }
    // Needs a living head: both pointers are dereferenced unchecked, so don't call this, or
    // LiveHair, after DestroyFace.
    VirtualBones& Bones() { return *faces->GetCurrentHead()->GetVirtualBones(); }
    size_t LiveHair() {
        size_t n = 0;
        // The list can hold references to destroyed hair, so its size isn't the answer; the
        // entries that still refer to an object are counted.
        for (const auto& h : Bones().spawnedAcc) n += static_cast<bool>(h);
        return n;
    }
    // Selects a style and waits for the lock to open, which also happens when the load fails or
    // there is nothing to load. Tests that need the moment during loading call OptionSelected
    // directly.
    void Choose(int64_t id) {
        spawner->OptionSelected(id);
        ASSERT_TRUE(testing_support::StepUntil(eng(), [&] { return !spawner->spawnLocked; }));
        Frames(1);  // destroyed hair goes at the end of the frame
    }
    Ids Stored() const {
        // A fresh list reads what was saved, so a change the spawner kept in memory without
        // storing it would fail the test. Loading with an empty list adds no defaults of its own.
        RecentHairstyles stored;
        stored.Load({});
        return stored.ids();
    }

    FaceBuilderController* faces = nullptr;
    FaceBuilderMorphController* morphs = nullptr;
    ARFaceAccessoriesSpawner* spawner = nullptr;
    PresetListItem *cell = nullptr, *more = nullptr;
    std::unique_ptr<FakeFace> face;
    int previewHairCalls = 0;
};

TEST_F(HairPanelTest, TheRowShowsNoHairTheStoredRecentStylesAndTheSearchCell) {
    // The first run stores the defaults, the one not on the device included.
    EXPECT_EQ(Stored(), (Ids{hair::kPackHair[0], kNotStored, hair::kPackHair[1]}));
    spawner->ShowPanel(true);
    // Three ids are stored but 7150 has no model on the device, so two hair cells stand between
    // the fixed first and last cells.
    EXPECT_EQ(Row(), (Names{"NoHair", "Hair-7101", "Hair-7102", "SearchMore"}));
    EXPECT_EQ(Outlined(), Names{"NoHair"});
    EXPECT_EQ(spawner->items.back()->GetID(), -1) << "the search cell reports -1";
    EXPECT_EQ(spawner->items.back()->nameText->text(), "Search More\nStyles");
    // A style shows only its picture; no hair and the search cell their captions.
    for (const auto& item : spawner->items)
        EXPECT_EQ(item->nameText->gameObject().activeSelf(), item->GetID() <= 0) << item->GetName();

    spawner->ShowPanel(false);
    EXPECT_TRUE(spawner->items.empty());
    EXPECT_FALSE(spawner->panel->activeSelf());
}

TEST_F(HairPanelTest, AChosenStyleGoesOnTheHeadTapsWhileLoadingAreIgnored) {
    spawner->ShowPanel(true);
    // No frame passes between the two taps, so the second meets the lock the first has just set.
    spawner->OptionSelected(hair::kPackHair[1]);
    EXPECT_TRUE(spawner->spawnLocked);
    spawner->OptionSelected(hair::kPackHair[0]);  // still loading: ignored
    EXPECT_EQ(spawner->currentHairID, hair::kPackHair[1]);
    ASSERT_TRUE(testing_support::StepUntil(eng(), [&] { return !spawner->spawnLocked; }));
    ASSERT_EQ(LiveHair(), 1u);
    ARFaceAccesoriesBonesController& follower = *Bones().spawnedAcc[0];
    EXPECT_TRUE(follower.transform().IsChildOf(faces->GetCurrentHead()->transform()));
    EXPECT_FALSE(follower.isMirrored);
    // The chosen id moves to the front and the others keep their order: 7101, 7150, 7102 becomes
    // 7102, 7101, 7150. The ignored tap leaves no trace, or 7101 would come first.
    EXPECT_EQ(Stored(), (Ids{hair::kPackHair[1], hair::kPackHair[0], kNotStored}));
    EXPECT_EQ(Outlined(), Names{"Hair-7102"});
    EXPECT_EQ(previewHairCalls, 1);

    // Another style replaces it; no hair takes it off and leaves the recent list.
    Choose(hair::kPackHair[0]);
    EXPECT_EQ(LiveHair(), 1u);
    EXPECT_EQ(Stored(), (Ids{hair::kPackHair[0], hair::kPackHair[1], kNotStored}));
    // -1 stands for no hair. It clears the head and moves the outline, but isn't entered among the
    // recent styles.
    Choose(-1);
    EXPECT_EQ(LiveHair(), 0u);
    EXPECT_EQ(spawner->currentHairID, -1);
    EXPECT_EQ(Outlined(), Names{"NoHair"});
    EXPECT_EQ(Stored(), (Ids{hair::kPackHair[0], hair::kPackHair[1], kNotStored}));

    // A style not on the device loads nothing and keeps its id.
    Choose(kNotStored);
    EXPECT_EQ(LiveHair(), 0u);
    EXPECT_EQ(spawner->currentHairID, kNotStored);
}

TEST_F(HairPanelTest, AFailedOrLateLoadUnlocksAndAttachesNothing) {
    Choose(kBroken);
    EXPECT_EQ(LiveHair(), 0u) << "a model that does not import is no hair";
    Choose(hair::kPackHair[0]);
    EXPECT_EQ(LiveHair(), 1u) << "the next tap is served";

    // The head goes while its hair loads: the model is destroyed with its assets.
    const size_t before = GameObject::FindObjectsOfType<ARFaceAccesoriesBonesController>(true).size();
    // The head is destroyed in the same frame as the tap, while the load is still running. The
    // lock must open all the same, and neither the worn hair nor the late model may remain.
    spawner->OptionSelected(hair::kPackHair[1]);
    faces->DestroyFace();
    ASSERT_TRUE(testing_support::StepUntil(eng(), [&] { return !spawner->spawnLocked; }));
    Frames(1);
    EXPECT_EQ(GameObject::FindObjectsOfType<ARFaceAccesoriesBonesController>(true).size(), 0u) << before;
    EXPECT_EQ(GameObject::Find("HairRoot"), nullptr);
}

TEST_F(HairPanelTest, APreviewToolPutsAModelFileOnTheHeadInPlaceOfItsHair) {
    // The head needs hair first, so that the first case shows a replacement, one live hair and not
    // two.
    Choose(hair::kPackHair[0]);
    const auto stored = Backend::Object3DLoadingTool::getHairGLTForGLB(hair::kPackHair[1]);
    ASSERT_TRUE(stored);
    struct Case {
        const char* name;
        std::filesystem::path model;
        size_t hair;
        bool called;
    } cases[] = {
        {"a model file", *stored, 1, true},
        {"a missing file", persistent() / "nothing.glb", 0, false},
        {"no path", {}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool called = false;
        spawner->SpawnHairForPreviewGeneration(c.model, [&] { called = true; });
        ASSERT_TRUE(testing_support::StepUntil(eng(), [&] { return !spawner->spawnLocked; }));
        Frames(1);
        EXPECT_EQ(LiveHair(), c.hair) << "the head's hair replaced";
        EXPECT_EQ(called, c.called);
    }
}

TEST_F(HairPanelTest, PickingAColourRebuildsTheRowDraggingTintsTheHairOnly) {
    spawner->ShowPanel(true);
    Choose(hair::kPackHair[0]);
    // This reference tells whether the row was rebuilt: it still equals the item after a drag and
    // turns false once a rebuild destroys the cell.
    const engine::Ref<PresetListItem> first = spawner->items[1];
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    spawner->PreviewColor(red, 0);
    EXPECT_EQ(spawner->items[1], first) << "a drag leaves the row";
    ASSERT_TRUE(Bones().spawnedAcc[0]->cMat);
    EXPECT_EQ(Bones().spawnedAcc[0]->cMat->GetColor("_Color"), red);

    int recoloured = 0;
    // Set after the drag, so the single call counted below belongs to the pick.
    spawner->updatePreviewHairColor = [&] { ++recoloured; };
    spawner->SetColor({blue});
    EXPECT_EQ(spawner->currentColor, blue);
    EXPECT_EQ(Bones().spawnedAcc[0]->cMat->GetColor("_Color"), blue);
    EXPECT_EQ(recoloured, 1);
    // The old cells go at the end of the frame, so the reference can't be tested before this step.
    Frames(1);
    EXPECT_FALSE(first) << "a pick rebuilds the row";
    spawner->SetColor({std::nullopt});  // no colour: the row rebuilt, the colour kept
    EXPECT_EQ(spawner->currentColor, blue);
}

TEST_F(HairPanelTest, TheSearchsPickShowsSecondAndIsChosen) {
    RecordingContent picked;
    picked.contentType = RecordingContentType::AvatarHair;
    picked.id = std::to_string(hair::kSearchedHair);
    ComplexRecordingController::AvatarHairSelected.RaiseIfExists(picked);
    EXPECT_EQ(spawner->currentHairID, -1) << "heard only while the panel shows";

    spawner->ShowPanel(true);
    // Begins with digits on purpose: a parser that stopped at the x would accept it as 72.
    picked.id = "72x1";
    ComplexRecordingController::AvatarHairSelected.RaiseIfExists(picked);
    EXPECT_EQ(Row(), (Names{"NoHair", "Hair-7101", "Hair-7102", "SearchMore"})) << "not a number: nothing";
    picked.id = std::to_string(hair::kSearchedHair);
    ComplexRecordingController::AvatarHairSelected.RaiseIfExists(picked);
    Frames(1);
    // The picked style enters right after NoHair and pushes out the last one, 7102, so the row
    // stays at four cells.
    EXPECT_EQ(Row(), (Names{"NoHair", "Hair-7201", "Hair-7101", "SearchMore"})) << "the row keeps its length";
    // The order in items isn't enough: the cell's place among its siblings has to agree with it.
    EXPECT_EQ(spawner->items[1]->transform().GetSiblingIndex(), 1);
    EXPECT_EQ(spawner->currentHairID, hair::kSearchedHair);
    ASSERT_TRUE(testing_support::StepUntil(eng(), [&] { return !spawner->spawnLocked; }));
    EXPECT_EQ(LiveHair(), 1u);
    EXPECT_EQ(Stored().front(), hair::kSearchedHair);
}

// Morph 0 (Ears) and 2 (Headset) carry accessories, morph 1 none.
TEST_F(HairPanelTest, AMorphsAccessoryFollowsItsWeightPastThreeTenths) {
    auto attached = [&] {
        size_t n = 0;
        for (const auto& a : Bones().spawnedMorphAcc) n += static_cast<bool>(a);
        return n;
    };
    morphs->lastMorph = 0;
    // The threshold has memory. Above 0.3 the accessory goes on, below 0.3 it comes off, and at
    // exactly 0.3 the state stays: the fourth step comes down from 0.7 and keeps it, the sixth
    // comes up from 0.1 and stays bare. The rise from 0.5 to 0.7 must not add a second one. The
    // ears' blend shape follows, 100 while worn and 0 otherwise.
    struct Step {
        float weight;
        size_t accessories;
        int64_t id;
        float noEars;
    } steps[] = {{0.2f, 0, -1, 0}, {0.5f, 1, 0, 100}, {0.7f, 1, 0, 100}, {0.3f, 1, 0, 100},
                 {0.1f, 0, -1, 0}, {0.3f, 0, -1, 0}, {0.2f, 0, -1, 0}};
    for (const Step& s : steps) {
        morphs->SetMorphWeight(0, s.weight);
        Frames(1);
        EXPECT_EQ(attached(), s.accessories) << s.weight;
        EXPECT_EQ(spawner->currentMorphAccessoriesID, s.id) << s.weight;
        EXPECT_EQ(face->GetBSValue(FaceBuilderController::kNoEars), s.noEars) << s.weight;
    }
    EXPECT_EQ(GameObject::FindObjectsOfType<ARFaceAccesoriesBonesController>(true).size(), 0u) << "once, and gone";

    // A morph preset wears its own, a blended morph past 0.3 takes it off and below gives it back.
    FaceConfig& config = FaceBuilderController::currentConfig();
    // These two fields are written straight into the current config. They mark morph 2 as the
    // preset, whose accessory is to come back when the blended morph fades.
    config.presetIsMorph = true;
    config.preset = 2;
    ASSERT_TRUE(morphs->SpawnMorphPresetAcc(2));
    EXPECT_EQ(spawner->currentMorphAccessoriesID, 2);
    morphs->lastMorph = 1;
    // 0.6 is past the threshold, so morph 1 takes over from the preset. Its accessory entry is
    // null, which leaves the head with none.
    morphs->SetMorphWeight(1, 0.6f);
    Frames(1);
    EXPECT_EQ(attached(), 0u) << "the blended morph has none";
    // Back under 0.3, the preset's Headset returns, with its id 2 and the ears hidden again.
    morphs->SetMorphWeight(1, 0.1f);
    Frames(1);
    ASSERT_EQ(attached(), 1u);
    EXPECT_EQ(Bones().spawnedMorphAcc[0]->gameObject().name(), "Headset(Clone)");
    // Morph accessories are mirrored, unlike the hair, whose follower has this flag off.
    EXPECT_TRUE(Bones().spawnedMorphAcc[0]->isMirrored);
    EXPECT_EQ(spawner->currentMorphAccessoriesID, 2);
    EXPECT_EQ(face->GetBSValue(FaceBuilderController::kNoEars), 100);

    // A plain preset takes it off; a morph preset without one has none.
    morphs->DestroyMorphPresetAcc();
    Frames(1);
    EXPECT_EQ(attached(), 0u);
    EXPECT_EQ(spawner->currentMorphAccessoriesID, -1);
    // Index 1 holds the null accessory, so the call reports false instead of spawning.
    EXPECT_FALSE(morphs->SpawnMorphPresetAcc(1));
}

}  // namespace
