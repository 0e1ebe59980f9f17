#include "ui/core/coroutine_executor.h"

namespace Executor {

engine::RoutineHandle CoroutineExecutor::Execute(engine::Routine routine) { return StartRoutine(std::move(routine)); }

engine::RoutineHandle CoroutineExecutor::Execute(engine::Routine routine, std::function<void(std::any)> onComplete,
                                                 std::any obj) {
    return StartRoutine(Wrap(std::move(routine), std::move(onComplete), std::move(obj)));
}

engine::Routine CoroutineExecutor::Wrap(engine::Routine routine, std::function<void(std::any)> onComplete,
                                        std::any obj) {
    // The nested routine gets a handle of its own, so stopping the wrapper leaves it running.
    co_await StartRoutine(std::move(routine));
    if (onComplete) onComplete(obj);
}

void CoroutineExecutor::Stop(const engine::RoutineHandle& handle) {
    if (handle.IsHostedBy(*this)) StopRoutine(handle);
}

}  // namespace Executor
