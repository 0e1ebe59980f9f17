/*
 * Turns a parsed command into a scene that does its work: a "Tool" object carrying the command's
 * component, filled from the option values, plus a camera, a light and a face builder where the
 * command needs them. Two commands get a driver defined here, because their generators work on
 * models that load over several frames: the driver starts the imports, waits for them in Update,
 * adds its generator, then polls it and passes on its result. The other tools are returned as they
 * are. Options are stored after the component is added, so the drivers read them in Start and
 * Update and not on construction.
 */
#include "tools/cli/tool_scenes.h"

#include <cstdlib>
#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/file_listing.h"
#include "engine/data/files.h"
#include "engine/data/json.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/light.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/primitives.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/skinned_mesh_renderer.h"
#include "engine/gltf/gltf_importer.h"
#include "tools/authoring/difference_generator.h"
#include "avatars/builder/face_builder_controller.h"
#include "avatars/compose/body_assets.h"
#include "avatars/builder/face_options.h"
#include "avatars/builder/head_weights.h"
#include "avatars/head/avatar_face_builder_controller.h"
#include "platform/facetracker/face_model.h"
#include "tools/avatars/avatar_body_generator.h"
#include "tools/avatars/avatar_bulk_upload.h"
#include "tools/avatars/avatar_preview_generator.h"
#include "tools/avatars/preview_hair_spawner.h"
#include "tools/generators/tool_convert_face_txt_to_json.h"
#include "tools/generators/tool_stamp_list_generator.h"
#include "tools/generators/tool_visage_arkit_ap_generator.h"

namespace tools::cli {
namespace {

// Rigs and face meshes are models from outside: linked files stay in their folder (the importer's
// rule) and the files together are bounded.
constexpr uint64_t kMostModelBytes = uint64_t{64} << 20;

// Returns at once with a handle that the callers poll through isDone, ok and error. The limit is
// 64 << 20 = 67,108,864 bytes for each import, so the two rigs of one hmdiff run have a budget
// each.
std::shared_ptr<engine::GltfImport> ImportModel(const std::string& path) {
    engine::GltfImportOptions options;
    options.maxTotalBytes = kMostModelBytes;
    return engine::GltfImporter::ImportAsync(path, options);
}

// The import's failure, or empty once it worked (or while it runs).
std::string ImportError(const engine::GltfImport& import, const std::string& what) {
    // Both halves are needed: an import still running is not ok either, and without isDone it
    // would be reported as a failure in the first frame.
    if (import.isDone() && !import.ok()) return what + " '" + import.path().string() + "': " + import.error();
    // An import that worked can still lose its root object later, and the callers dereference
    // root() once this function has returned an empty string.
    if (import.ok() && !import.root()) return what + " '" + import.path().string() + "': the model went away";
    return {};
}

// hmdiff: imports both rigs, puts a deformation controller on each, and once they have set up
// their parts runs the generator and reports what it did.
class RigDifferenceRun : public AuthoringTool {
public:
    std::string basePath, targetPath, name;
    // Needs no option to be valid: it starts at the same value that TypeOf falls back to.
    GeneratorType type = GeneratorType::BS_From_Static;
    std::filesystem::path outFolder;

    void Start() override {
        base_ = ImportModel(basePath);
        target_ = ImportModel(targetPath);
    }

    // Works as a small state machine, one stage per call, with the latest stage tested first. It
    // waits for both imports, adds the controllers, adds the generator on the following call, and
    // from then on only polls the generator. Fail and Finish end the run, and done() keeps later
    // calls from doing anything.
    void Update() override {
        if (done()) return;
        if (generator_) {
            if (!generator_->done()) return;
            if (generator_->failed()) return Fail(generator_->error());
            // The paths are reported before Finish, so the run is not marked as ended while its
            // list of results is still incomplete.
            for (const auto& path : generator_->written()) Wrote(path);
            return Finish();
        }
        // Checked on each call until the generator exists, so a rig that fails ends the run at
        // once, even while the other one is still loading. It also covers the frame between adding
        // the controllers and using them.
        for (auto* import : {base_.get(), target_.get()})
            if (auto problem = ImportError(*import, import == base_.get() ? "base rig" : "target rig"); !problem.empty())
                return Fail(problem);
        if (!base_->ok() || !target_->ok()) return;
        if (!baseRig_) {
            // The controllers set up their parts when they start, before the generator does.
            baseRig_ = &base_->root()->AddComponent<FaceTracker::ARFaceDeformationController>();
            targetRig_ = &target_->root()->AddComponent<FaceTracker::ARFaceDeformationController>();
            // Leaving here gives the controllers a frame in which to start. Falling through would
            // add the generator in the same call, before their parts are set up.
            return;
        }
        auto& generator = gameObject().AddComponent<DiffereceGenerator>();
        generator.ResultName = name;
        generator.fdcOriginal = baseRig_;
        generator.fdcTarget = targetRig_;
        generator.gType = type;
        generator.outFolder = outFolder;
        generator_ = &generator;
    }

    std::string typeName() const override { return "RigDifferenceRun"; }

private:
    std::shared_ptr<engine::GltfImport> base_, target_;
    // These references double as the stage markers of Update: an empty baseRig_ means that the
    // controllers are still to be added, an empty generator_ that the generator is.
    engine::Ref<FaceTracker::ARFaceDeformationController> baseRig_, targetRig_;
    engine::Ref<DiffereceGenerator> generator_;
};

// vertex-map: imports the face mesh, lets the generator place its markers, then draws the mesh
// with them from the front into the picture.
class VertexMapRun : public AuthoringTool {
public:
    std::string meshPath;
    VtoAVerts pairs;
    std::filesystem::path picture;
    static constexpr int kPictureSide = 1024;

    void Start() override { import_ = ImportModel(meshPath); }

    void Update() override {
        if (done()) return;
        if (generator_) {
            if (!generator_->done()) return;
            if (generator_->failed()) return Fail(generator_->error());
            // Draw ends in Fail or Finish on each of its paths, so the camera and light it creates
            // are made once per run.
            return Draw();
        }
        if (auto problem = ImportError(*import_, "face mesh"); !problem.empty()) return Fail(problem);
        if (!import_->ok()) return;
        engine::Renderer* face = nullptr;
        // Takes the first renderer that has a mesh to draw; further meshes of the model get no
        // markers, though they may still show in the picture.
        for (auto* renderer : import_->root()->GetComponentsInChildren<engine::Renderer>(true))
            if (!face && renderer->drawnMesh()) face = renderer;
        if (!face) return Fail("face mesh '" + meshPath + "': the model has no mesh");
        face_ = face;
        auto& marker = engine::GameObject::Create("Marker");
        marker.AddComponent<engine::MeshFilter>().sharedMesh = &engine::Primitives::Sphere(8, 6);
        auto& material = engine::AssetStore::Create<engine::Material>("Unlit/Color");
        material.SetColor(engine::Color{1, 0.1f, 0.1f, 1});
        marker.AddComponent<engine::MeshRenderer>().SetSharedMaterial(&material);
        // The marker scales with the face, at 3.5% of its larger side: a face 0.15 wide and 0.2
        // high gives 0.2 * 0.035 = 0.007. The 0.001 floor keeps the scale above zero for a mesh
        // with no width or height.
        const auto size = face->bounds().size();
        const float side = std::max({size.x, size.y, 0.001f}) * 0.035f;
        marker.transform().SetLocalScale({side, side, side});
        // This sphere is only the pattern handed to the generator, so it is switched off and does
        // not appear in the picture itself.
        marker.SetActive(false);
        auto& generator = gameObject().AddComponent<TOOL_Visage_ARKit_APGenerator>();
        generator.arkitMesh = &face->gameObject();
        generator.ap = &marker;
        generator.vertsTs = pairs;
        generator_ = &generator;
    }

    std::string typeName() const override { return "VertexMapRun"; }

private:
    void Draw() {
        if (!face_) return Fail("the face mesh went away");
        const engine::Bounds box = face_->bounds();
        auto& cameraObject = engine::GameObject::Create("CheckCamera");
        auto& camera = cameraObject.AddComponent<engine::Camera>();
        camera.orthographic = true;
        // The orthographic size is half the visible height, and the extents are half the box, so
        // the two compare directly. Extents of 0.08 by 0.12 give 0.12 * 1.1 + 0.001 = 0.133, a
        // margin of about a tenth. Taking the larger extent fits both directions only because the
        // picture is square.
        camera.orthographicSize = std::max(box.extents.x, box.extents.y) * 1.1f + 0.001f;
        camera.clearFlags = engine::CameraClearFlags::SolidColor;
        camera.backgroundColor = engine::Color{0.15f, 0.15f, 0.18f, 1};
        camera.nearClipPlane = 0.001f;
        // The clip range is wide because the model's scale is not known. The camera stands four
        // depth extents from the centre, or 1 if that is more: a depth extent of 0.1 gives 1, one
        // of 0.5 gives 2.
        camera.farClipPlane = 1000;
        // The face looks along -Z in the engine's coordinates: the camera stands in front of it.
        const float distance = std::max(box.extents.z * 4, 1.0f);
        cameraObject.transform().SetPosition(box.center + engine::Vector3{0, 0, distance});
        cameraObject.transform().LookAt(box.center, {0, 1, 0});
        // Lit from the camera; each marker brought forward by its radius so that none sinks into the face.
        engine::GameObject::Create("Light").AddComponent<engine::Light>().transform().SetRotation(
            cameraObject.transform().rotation());
        // Points from the face to the camera. The view is orthographic, so moving a marker along
        // this line changes what hides it but not where it appears in the picture.
        const engine::Vector3 forward = (cameraObject.transform().position() - box.center).normalized();
        for (const auto& marker : generator_->markers())
            if (marker)
                marker->transform().SetPosition(marker->transform().position() +
                                                forward * (marker->transform().localScale().x * 0.5f));
        engine::RenderTexture* target = engine::RenderTexture::GetTemporary(kPictureSide, kPictureSide, 24);
        if (!target) return Fail("cannot make the picture");
        camera.SetAspect(1);
        camera.targetTexture = engine::Ref<engine::RenderTexture>(*target);
        camera.Render();
        // The camera stays in the scene after this call, so it must let go of the texture before
        // that goes back to the pool.
        camera.targetTexture.reset();
        const auto png = engine::EncodeToPNG(*target);
        // Released after the encoding, which still reads the pixels, and before the result is
        // checked, so that a failed encoding returns the texture too.
        engine::RenderTexture::ReleaseTemporary(target);
        std::string error;
        if (png.empty()) return Fail("cannot encode the picture");
        // A bare file name such as "map.png" has no parent path and needs no folder.
        if (picture.has_parent_path() && !engine::files::CreateFolders(picture.parent_path(), &error))
            return Fail("cannot write " + picture.string() + ": " + error);
        if (!engine::files::WriteFileAtomic(picture, png, &error)) return Fail("cannot write " + picture.string() + ": " + error);
        engine::Log::Info(std::to_string(generator_->markers().size()) + " markers: " + picture.string());
        Wrote(picture);
        Finish();
    }

    std::shared_ptr<engine::GltfImport> import_;
    // Held as a reference that can be tested, since the generator runs for some frames between
    // finding the face and drawing it.
    engine::Ref<engine::Renderer> face_;
    engine::Ref<TOOL_Visage_ARKit_APGenerator> generator_;
};

// A preview camera at `position` looking at `target`, lit from where it stands, drawing into a
// square picture.
engine::RenderTexture& PreviewCamera(engine::Vector3 position, engine::Vector3 target, float fieldOfView) {
    constexpr int kPictureSide = 512;
    auto& cameraObject = engine::GameObject::Create("PreviewCamera");
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.clearFlags = engine::CameraClearFlags::SolidColor;
    camera.backgroundColor = engine::Color{0.15f, 0.15f, 0.18f, 1};
    camera.fieldOfView = fieldOfView;
    camera.nearClipPlane = 0.05f;
    cameraObject.transform().SetPosition(position);
    cameraObject.transform().LookAt(target, {0, 1, 0});
    engine::GameObject::Create("Light").AddComponent<engine::Light>().transform().SetRotation(
        cameraObject.transform().rotation());
    // Created as an asset and not as a temporary, because the tool goes on using the returned
    // picture long after this function has ended.
    auto& picture = engine::AssetStore::Create<engine::RenderTexture>(kPictureSide, kPictureSide, 24);
    camera.SetAspect(1);
    camera.targetTexture = engine::Ref<engine::RenderTexture>(picture);
    return picture;
}

// body-previews: the generator with its preview camera, which looks at a standing body from the
// front.
TOOL_avatarBodyGenerator& BodyPreviewScene(engine::GameObject& root) {
    // At distance 3.2 with a 40 degree view the picture covers 2 * 3.2 * tan(20°), about 2.33
    // units, so from roughly -0.26 to 2.06 in height around the centre at 0.9.
    auto& picture = PreviewCamera({0, 0.9f, 3.2f}, {0, 0.9f, 0}, 40);
    auto& tool = root.AddComponent<TOOL_avatarBodyGenerator>();
    tool.cameraRenderTexture = &picture;
    return tool;
}

// preset-previews, hair-previews: the generator with a face builder whose head is the face model
// ("BaseFace" on a head bone; the presets' textures go on it, it has no blendshapes of its own),
// the hair spawner, and a camera looking at the face from the front.
TOOL_avatarPreviewGenerator& AvatarPreviewScene(engine::GameObject& root) {
    namespace av = Velmorant::Avatars;
    av::ConfigLoader::LoadConfig();
    auto& faces = root.AddComponent<av::FaceBuilderController>();
    auto& spawner = root.AddComponent<PreviewHairSpawner>();
    faces.materialPreset = &engine::AssetStore::Create<engine::Material>("Standard");
    // Runs whenever the builder asks for a head, not during this setup. The spawner is therefore
    // captured as a reference that is tested before use, and each new head replaces the one the
    // spawner worked on.
    faces.makeHead = [spawner = engine::Ref<PreviewHairSpawner>(&spawner)] {
        const auto& model = platform::facemodel::Model();
        auto& head = engine::GameObject::Create("EditableHead");
        auto& bone = engine::GameObject::Create("Head", &head.transform()).transform();
        auto& mesh = engine::AssetStore::Create<engine::Mesh>("PreviewFace");
        std::vector<engine::Vector3> vertices;
        std::vector<engine::Vector2> uv;
        for (const auto& v : model.vertices) vertices.push_back({v.x, v.y, v.z});
        for (const auto& t : model.texCoords) uv.push_back({t.u, t.v});
        mesh.SetVertices(std::move(vertices));
        mesh.SetUV(std::move(uv));
        // Set after the vertices that the indices refer to, and before the normals, which are
        // computed from both.
        mesh.SetTriangles(std::vector<int>(model.triangles.begin(), model.triangles.end()));
        mesh.RecalculateNormals();
        // Binds each vertex fully to one bone, so the face follows the head bone rigidly. The
        // count comes from the mesh because the local vertex list has already been moved away.
        mesh.SetBoneWeights(std::vector<engine::BoneWeight>(mesh.vertices().size(), engine::BoneWeight{.weight0 = 1}));
        // One bind pose for the single bone set below; the two lists must keep the same length.
        // Identity fits because the bone is created without an offset from the head.
        mesh.SetBindposes({engine::Matrix4x4::identity});
        auto& face = engine::GameObject::Create("BaseFace", &head.transform()).AddComponent<engine::SkinnedMeshRenderer>();
        face.sharedMesh = &mesh;
        face.bones = {&bone};
        auto& skin = engine::AssetStore::Create<engine::Material>("Standard");
        skin.SetColor("_Color", {0.93f, 0.78f, 0.68f, 1});
        face.SetSharedMaterial(&skin);
        head.AddComponent<av::BodyAssets>().assets = {&mesh, &skin};
        auto& controller = head.AddComponent<av::AvatarFaceBuilderController>();
        controller.face = &head.transform();
        controller.headBone = &bone;
        auto& editable = head.AddComponent<av::EditableHead>();
        // Bound to the controller before its weights are handed out in the returned Head.
        editable.Bind(&controller);
        if (spawner) spawner->head = &controller;
        return av::FaceBuilderController::Head{
            &head, &editable.weights(),
            [face = engine::Ref<engine::SkinnedMeshRenderer>(&face)](engine::Material* m) {
                if (face && m) face->SetSharedMaterial(m);
            }};
    };
    // The same geometry at face size: 2 * 0.42 * tan(17°) shows about 0.26 units. The near plane
    // of 0.05 leaves 0.37 in front of the face for hair.
    auto& picture = PreviewCamera({0, 0.01f, 0.42f}, {0, 0.01f, 0}, 34);
    auto& tool = root.AddComponent<TOOL_avatarPreviewGenerator>();
    tool.faceBuilderController = &faces;
    tool.accSpawner = &spawner;
    tool.cameraRenderTexture = &picture;
    tool.maleHairColor = engine::Color{0.23f, 0.16f, 0.12f, 1};
    tool.femaleHairColor = engine::Color{0.43f, 0.29f, 0.18f, 1};
    tool.theyHairColor = engine::Color{0.29f, 0.29f, 0.35f, 1};
    tool.defaultColor = engine::Color{0.5f, 0.5f, 0.5f, 1};
    return tool;
}

// Any other text, the empty string included, selects BS_From_Static; no error is raised here.
GeneratorType TypeOf(const std::string& text) {
    return text == "transfer" ? GeneratorType::BS_Transfer
         : text == "both"     ? GeneratorType::BS_Static_and_Transfer
                              : GeneratorType::BS_From_Static;
}

}  // namespace

AuthoringTool* BuildToolScene(const ToolCommand& command, std::string* error) {
    auto& root = engine::GameObject::Create("Tool");
    if (command.name == "hmdiff") {
        auto& run = root.AddComponent<RigDifferenceRun>();
        run.basePath = command.value("base");
        run.targetPath = command.value("target");
        run.name = command.value("name");
        run.type = TypeOf(command.value("type"));
        run.outFolder = command.value("out");
        return &run;
    }
    if (command.name == "stamps") {
        auto& tool = root.AddComponent<TOOL_StampListGenerator>();
        tool.dataFolder = command.value("data");
        return &tool;
    }
    if (command.name == "presets") return &root.AddComponent<TOOLConvertFaceTXTtoJSON>();
    if (command.name == "vertex-map") {
        auto& run = root.AddComponent<VertexMapRun>();
        run.meshPath = command.value("mesh");
        run.picture = command.value("out");
        // The built-in table is the default, and a pairs file replaces it as a whole; the two are
        // not merged.
        run.pairs = VtoAVerts::FaceMaskTable();
        if (const auto pairsFile = command.value("pairs"); !pairsFile.empty()) {
            std::string problem;
            const auto text = engine::files::ReadTextFile(pairsFile, &problem);
            // Parsed only if the file could be read, so `problem` holds either the reading error
            // or the parsing error, and one message serves both.
            auto read = text ? engine::json::FromJson<VtoAVerts>(*text, &problem) : std::nullopt;
            if (!read) {
                if (error) *error = "--pairs '" + pairsFile + "': " + problem;
                return nullptr;
            }
            run.pairs = std::move(*read);
        }
        return &run;
    }
    if (command.name == "avatar-bulk-upload") {
        auto& tool = root.AddComponent<AvatarBulkUpload>();
        tool.avatarsFolder = command.value("avatars");
        tool.previewsFolder = command.value("previews");
        // A word that ComponentNamed does not know becomes `none` and does not stop the scene from
        // being built.
        tool.uploadType = ComponentNamed(command.value("type")).value_or(Backend::AvatarData::AvatarComponent::none);
        // The token comes from the environment and not from an option; when the variable is unset,
        // the tool keeps its own default.
        if (const char* token = std::getenv("OSTREL_TOKEN")) tool.token = token;
        return &tool;
    }
    if (command.name == "body-previews") {
        auto& tool = BodyPreviewScene(root);
        tool.inputDirectory = command.value("in");
        tool.previewOutputDirectory = command.value("out");
        return &tool;
    }
    if (command.name == "preset-previews" || command.name == "hair-previews") {
        // Off while set up, so that the generator starts with its settings.
        root.SetActive(false);
        auto& tool = AvatarPreviewScene(root);
        tool.saveFolder = command.value("out");
        tool.hairInputFolder = command.value("in");
        tool.pType = command.name == "hair-previews" ? PreviewType::hairstyle : PreviewType::headShape;
        // Must stay after the last setting: switching the root on is what lets the components
        // start.
        root.SetActive(true);
        return &tool;
    }
    if (error) *error = "unknown command '" + command.name + "'";
    return nullptr;
}

}  // namespace tools::cli
