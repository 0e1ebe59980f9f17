#pragma once
// A lazily created host that runs frame-stepped routines for classes without a scene object.

#include <any>
#include <functional>

#include "engine/core/routine.h"
#include "ui/core/singleton.h"

namespace Executor {

class IExecutor {
public:
    virtual ~IExecutor() = default;
    virtual engine::RoutineHandle Execute(engine::Routine routine) = 0;
    virtual engine::RoutineHandle Execute(engine::Routine routine, std::function<void(std::any)> onComplete,
                                          std::any obj) = 0;
};

class CoroutineExecutor : public UniUtils::Singleton<CoroutineExecutor>, public IExecutor {
public:
    engine::RoutineHandle Execute(engine::Routine routine) override;
    // Runs routine nested in a wrapper that calls onComplete(obj) once it has finished; returns the
    // wrapper's handle.
    engine::RoutineHandle Execute(engine::Routine routine, std::function<void(std::any)> onComplete,
                                  std::any obj) override;
    // Stops a routine this executor started; any other handle stops nothing.
    void Stop(const engine::RoutineHandle& handle);

private:
    engine::Routine Wrap(engine::Routine routine, std::function<void(std::any)> onComplete, std::any obj);
};

}  // namespace Executor
