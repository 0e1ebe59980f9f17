#pragma once
// Scenes own their objects, in creation order. The scene manager loads scenes from the build list
// by index or name, single or additive, with activation optionally held back.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
public:
    Scene(std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    bool isLoaded() const { return loaded_; }
    std::vector<GameObject*> GetRootGameObjects() const;
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

private:
    friend class GameObject;
    friend class SceneManager;
    friend class SceneBuilderAccess;
    friend class Lifecycle;
    GameObject& Adopt(std::unique_ptr<GameObject> object);
    std::unique_ptr<GameObject> Release(GameObject& object);

    std::string name_;
    int buildIndex_;
    bool loaded_ = false;
    bool building_ = false;  // lifecycle held back while the builder creates objects
    std::vector<std::unique_ptr<GameObject>> objects_;
};

enum class LoadSceneMode { Single, Additive };

// A scene load or unload in progress.
class AsyncOperation {
    friend class SceneBuilderAccess;
public:
    bool isDone() const { return done_; }
    float progress() const { return progress_; }
    bool allowSceneActivation = true;
    std::function<void()> completed;

private:
    friend class SceneManager;
    bool done_ = false;
    float progress_ = 0;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;
    // The build list; index = order of registration.
    static int AddToBuild(std::string name, Builder builder);
    static void ClearBuild();
    static int sceneCountInBuildSettings();

    // Takes effect at the end of the current frame.
    static void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    static void LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene& scene);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(int buildIndex);

    static Scene* GetActiveScene();
    static bool SetActiveScene(Scene& scene);
    static Scene* GetSceneByBuildIndex(int buildIndex);
    static Scene* GetSceneByName(std::string_view name);
    static int sceneCount();
    static Scene* GetSceneAt(int index);
    static Scene& dontDestroyOnLoadScene();
    // Loaded scenes plus the survivors' scene.
    static std::vector<Scene*> AllScenes();

    // Frame loop: advances pending loads and unloads.
    static void ProcessPending();
    static void UnloadAll();
};

}  // namespace engine
