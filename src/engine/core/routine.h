#pragma once
// Frame-stepped routines as C++20 coroutines.
//
//   engine::Routine Fade(Image& img) {
//       co_await engine::WaitForSeconds{0.5};
//       while (...) { ...; co_await engine::NextFrame{}; }
//   }
//   auto handle = component.StartRoutine(Fade(img));
//
// A started routine runs at once up to its first wait. It is stopped by its handle, when its host
// component is destroyed, or when the host's object is deactivated. Awaiting another Routine runs
// it nested (stopping the outer one stops it too); awaiting a RoutineHandle waits for a routine
// that runs on its own.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Component;
class RoutineScheduler;

namespace detail {
struct Life;
struct RoutineState;

enum class WaitKind { None, NextFrame, EndOfFrame, Seconds, SecondsRealtime, Until, Routine };

struct RoutinePromiseBase {
    RoutineState* state = nullptr;
    std::coroutine_handle<> continuation;  // the awaiting routine, when run nested
    void unhandled_exception();
};

void Suspend(RoutineState* state, std::coroutine_handle<> at, WaitKind kind, double amount,
             std::function<bool()> predicate);
// A nested coroutine entering its parent's routine, and where it goes on when it has finished.
std::coroutine_handle<> EnterNested(RoutinePromiseBase& parent, std::coroutine_handle<> parentHandle,
                                    RoutinePromiseBase& child, std::coroutine_handle<> childHandle);
std::coroutine_handle<> FinishNested(RoutinePromiseBase& child) noexcept;
}  // namespace detail

class Routine {
public:
    struct promise_type : detail::RoutinePromiseBase {
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : h_(other.h_) { other.h_ = {}; }
    Routine& operator=(Routine&& other) noexcept;
    ~Routine();
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;

    bool valid() const { return static_cast<bool>(h_); }

    // Awaiting a Routine runs it nested inside the awaiting one.
    struct NestedAwaiter {
        Handle child;
        bool await_ready() { return !child || child.done(); }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) {
            return Enter(parent.promise(), parent);
        }
        void await_resume() {}
        std::coroutine_handle<> Enter(detail::RoutinePromiseBase& parent, std::coroutine_handle<> parentHandle);
    };
    NestedAwaiter operator co_await() && { return NestedAwaiter{h_}; }

private:
    friend class RoutineScheduler;
    explicit Routine(Handle h) : h_(h) {}
    Handle release() {
        Handle h = h_;
        h_ = {};
        return h;
    }
    Handle h_;
};

// Names a started routine; empty once it has ended. Awaiting it waits until it ends.
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool running() const;
    explicit operator bool() const { return running(); }
    bool operator==(const RoutineHandle& other) const;
    // True when the routine was started on that component.
    bool IsHostedBy(const Component& host) const;

    struct Awaiter {
        std::shared_ptr<detail::RoutineState> target;
        bool await_ready() const;
        template <class P>
        void await_suspend(std::coroutine_handle<P> h) { Wait(h.promise().state, h); }
        void await_resume() {}
        void Wait(detail::RoutineState* waiter, std::coroutine_handle<> at);
    };
    Awaiter operator co_await() const { return Awaiter{state_.lock()}; }

private:
    friend class RoutineScheduler;
    explicit RoutineHandle(std::weak_ptr<detail::RoutineState> s) : state_(std::move(s)) {}
    std::weak_ptr<detail::RoutineState> state_;
};

namespace detail {
template <WaitKind K>
struct SimpleWait {
    double amount = 0;
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) { Suspend(h.promise().state, h, K, amount, {}); }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Resumes after the Update phase of the next frame.
struct NextFrame : detail::SimpleWait<detail::WaitKind::NextFrame> {};
// Resumes after the cameras of the current frame have rendered.
struct EndOfFrame : detail::SimpleWait<detail::WaitKind::EndOfFrame> {};
// Resumes in the first frame whose scaled time has advanced by the given seconds.
struct WaitForSeconds : detail::SimpleWait<detail::WaitKind::Seconds> {
    explicit WaitForSeconds(double seconds) { amount = seconds; }
};
// The same on real time since start-up.
struct WaitForSecondsRealtime : detail::SimpleWait<detail::WaitKind::SecondsRealtime> {
    explicit WaitForSecondsRealtime(double seconds) { amount = seconds; }
};
// Resumes in the first frame (after Update) in which the predicate holds; checked from the next frame.
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        detail::Suspend(h.promise().state, h, detail::WaitKind::Until, 0, predicate);
    }
    void await_resume() const {}
};
inline WaitUntil WaitWhile(std::function<bool()> predicate) {
    return WaitUntil{[p = std::move(predicate)] { return !p(); }};
}

// Any asynchronous operation with isDone() (a web request, a scene load, an import).
template <class Op>
    requires requires(const Op& op) { { op.isDone() } -> std::convertible_to<bool>; }
WaitUntil WaitFor(std::shared_ptr<Op> op) {
    return WaitUntil{[op] { return op->isDone(); }};
}

// The routines of the running engine, resumed by the frame loop.
class RoutineScheduler {
public:
    static RoutineHandle Start(Component& host, Routine routine);
    static void Stop(const RoutineHandle& handle);
    // Stops every routine of the host (host destroyed or its object deactivated).
    static void StopAll(const Component& host);

    static void ResumeAfterUpdate();
    static void ResumeEndOfFrame();
    static void StopEverything();
    static size_t runningCount();
};

}  // namespace engine
