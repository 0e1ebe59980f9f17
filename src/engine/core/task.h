#pragma once
// A routine with a result. Awaited from a routine (or another task) it runs nested, as an awaited
// Routine does, and `co_await task` yields its value; it stops with the routine that awaits it,
// so with that routine's host.
//
//   engine::Task<bool> LoadTextures(std::string name) { co_await engine::NextFrame{}; co_return true; }
//   engine::Routine Apply() { if (co_await LoadTextures("Aiko")) ...; }

#include <coroutine>
#include <optional>
#include <utility>

#include "engine/core/routine.h"

namespace engine {

template <class T>
class [[nodiscard]] Task {
public:
    struct promise_type : detail::RoutinePromiseBase {
        std::optional<T> result;
        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                return detail::FinishNested(h.promise());
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        template <class U>
        void return_value(U&& value) {
            result.emplace(std::forward<U>(value));
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task(Task&& other) noexcept : h_(std::exchange(other.h_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            if (h_) h_.destroy();
            h_ = std::exchange(other.h_, {});
        }
        return *this;
    }
    ~Task() {
        if (h_) h_.destroy();
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    struct Awaiter {
        Handle child;
        bool await_ready() { return child.done(); }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) {
            return detail::EnterNested(parent.promise(), parent, child.promise(), child);
        }
        T await_resume() { return std::move(*child.promise().result); }
    };
    Awaiter operator co_await() && { return Awaiter{h_}; }

private:
    explicit Task(Handle h) : h_(h) {}
    Handle h_;
};

}  // namespace engine
