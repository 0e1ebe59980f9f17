#pragma once
// Generic base of the application's single controllers: T::Instance() finds the one component of
// type T in the loaded scenes or creates an object carrying it, and answers nothing once the
// application has begun to quit.

#include <mutex>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/per_run.h"
#include "engine/core/type_name.h"

namespace UniUtils {

template <class T>
class Singleton : public engine::Component {
public:
    static T* Instance() {
        State& s = state.get();
        if (s.m_ShuttingDown) {
            engine::Log::Warning("[Singleton] Instance '" + engine::TypeName<T>() + "' already destroyed. Returning null.");
            return nullptr;
        }
        std::lock_guard lock(s.m_Lock);
        if (!s.m_Instance) {
            s.m_Instance = engine::GameObject::FindObjectOfType<T>();
            if (!s.m_Instance) {
                auto& go = engine::GameObject::Create(engine::TypeName<T>() + " (Singleton)");
                // Adding runs the component's creation step at once, still inside the lock.
                s.m_Instance = &go.template AddComponent<T>();
            }
        }
        return s.m_Instance.get();
    }

    // The creation step; a derived class with its own Awake replaces it.
    void Awake() override { state->m_ShuttingDown = false; }
    void OnApplicationQuit() override { state->m_ShuttingDown = true; }

private:
    struct State {
        bool m_ShuttingDown = false;
        std::recursive_mutex m_Lock;
        engine::Ref<T> m_Instance;
    };
    static inline engine::PerRun<State> state;
};

}  // namespace UniUtils
