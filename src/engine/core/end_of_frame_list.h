#pragma once
// Objects of one type called at the end of every frame of the running engine while they are listed:
// one end-of-frame hook per type and run, installed on the first Add. The hook walks a copy of the
// list and skips objects removed meanwhile, so a call may remove (and destroy) any of them.

#include <algorithm>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/per_run.h"

namespace engine {

template <class T, void (T::*Call)()>
class EndOfFrameList {
public:
    static void Add(T* item) {
        EnsureHook();
        Items().push_back(item);
    }
    static void Remove(T* item) {
        auto& items = Items();
        items.erase(std::remove(items.begin(), items.end(), item), items.end());
    }

private:
    static std::vector<T*>& Items() {
        static const PerRun<std::vector<T*>> items;
        return items.get();
    }
    static void EnsureHook() {
        static const PerRun<bool> installed;
        Engine* engine = Engine::Current();
        if (!engine || installed.get()) return;
        installed.get() = true;
        engine->AddPhaseHook(FramePhase::EndOfFrame, [] {
            auto items = Items();
            for (T* item : items) {
                auto& live = Items();
                if (std::find(live.begin(), live.end(), item) != live.end()) (item->*Call)();
            }
        });
    }
};

}  // namespace engine
