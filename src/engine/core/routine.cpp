/*
 * Runs coroutines in steps: Start resumes one until it suspends, Suspend files its state under a
 * wait kind, and the frame's resume calls pick it up again. The owners map keeps a state alive
 * until it ends, and byHost groups states by component. End destroys the coroutine frame and
 * queues the routines that awaited it, so code that calls Resume or Kill follows with Pump to run
 * them. Nothing here locks, so the calls must come from one thread.
 */
#include "engine/core/routine.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <string>
#include <unordered_map>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {
namespace detail {

// Larger than any heap index, so the bounds test in Remove rejects a state that is in no heap.
inline constexpr size_t kNoSlot = std::numeric_limits<size_t>::max();

// One started routine together with the coroutines nested in it. top is the outermost frame, the
// one End destroys; current is the frame to resume, which differs from top while a nested routine
// runs.
struct RoutineState {
    std::coroutine_handle<> top;
    std::coroutine_handle<> current;
    const Component* host = nullptr;
    std::shared_ptr<Life> hostLife;
    WaitKind kind = WaitKind::None;
    double until = 0;
    int64_t frame = 0;
    uint64_t order = 0;  // when it began its current wait, for the order of resumption
    size_t timerSlot = kNoSlot;
    std::function<bool()> predicate;
    bool running = false;
    bool ended = false;
    bool stopRequested = false;
    std::vector<std::shared_ptr<RoutineState>> waiters;
};

}  // namespace detail

namespace {
using detail::RoutineState;
using detail::WaitKind;
using StatePtr = std::shared_ptr<RoutineState>;

using detail::kNoSlot;
// Infinity is not due at any finite time and, unlike NaN, compares consistently, which the heap
// order needs.
constexpr double kNever = std::numeric_limits<double>::infinity();  // a wait of NaN seconds

// Routines waiting on one clock: a min-heap on (due time, order of waiting). A routine leaves it
// when it is taken as due or when it ends, so waiting routines cost nothing per frame until due.
class TimerQueue {
public:
    void Push(StatePtr s) {
        s->timerSlot = heap_.size();
        heap_.push_back(std::move(s));
        SiftUp(heap_.size() - 1);
    }

    // Checks that the slot really holds this state, so removing one that is not in this heap does
    // nothing.
    void Remove(RoutineState& s) {
        size_t i = s.timerSlot;
        if (i >= heap_.size() || heap_[i].get() != &s) return;
        s.timerSlot = kNoSlot;
        if (i + 1 != heap_.size()) {
            heap_[i] = std::move(heap_.back());
            heap_[i]->timerSlot = i;
            heap_.pop_back();
            // The entry that fills the hole may come from another branch, so it can belong above
            // its new parent as well as below its new children.
            if (!SiftUp(i)) SiftDown(i);
        } else {
            heap_.pop_back();
        }
    }

    // Takes the routines due at `now` that began waiting before `frame`, in order of waiting.
    std::vector<StatePtr> TakeDue(double now, int64_t frame) {
        // A zero-second wait begun in frame 10 is due at once, but its frame is not below 10, so
        // it goes to thisFrame and has to wait for frame 11.
        std::vector<StatePtr> due, thisFrame;
        while (!heap_.empty() && heap_.front()->until <= now) {
            StatePtr s = heap_.front();
            Remove(*s);
            (s->frame < frame ? due : thisFrame).push_back(std::move(s));
        }
        // Put back after the loop; pushing inside it would bring the same due entry to the front
        // again without end.
        for (auto& s : thisFrame) Push(std::move(s));
        // The heap yields due times first. A 2-second wait begun before a 1-second one resumes
        // first when both fall due in the same frame.
        std::sort(due.begin(), due.end(), [](const StatePtr& a, const StatePtr& b) { return a->order < b->order; });
        return due;
    }

    void Clear() {
        for (auto& s : heap_) s->timerSlot = kNoSlot;
        heap_.clear();
    }

private:
    static bool Before(const RoutineState& a, const RoutineState& b) {
        return a.until < b.until || (a.until == b.until && a.order < b.order);
    }
    // The sifts move entries through here to keep timerSlot equal to the index, which lets Remove
    // find an entry without searching.
    void Place(size_t i, StatePtr s) {
        s->timerSlot = i;
        heap_[i] = std::move(s);
    }
    // Shifts later parents down into the gap and places the entry once. The result tells Remove
    // whether SiftDown is still needed.
    bool SiftUp(size_t i) {
        StatePtr s = std::move(heap_[i]);
        size_t start = i;
        while (i > 0) {
            size_t parent = (i - 1) / 2;
            if (!Before(*s, *heap_[parent])) break;
            Place(i, std::move(heap_[parent]));
            i = parent;
        }
        Place(i, std::move(s));
        return i != start;
    }
    void SiftDown(size_t i) {
        StatePtr s = std::move(heap_[i]);
        const size_t n = heap_.size();
        for (;;) {
            size_t child = 2 * i + 1;
            if (child >= n) break;
            if (child + 1 < n && Before(*heap_[child + 1], *heap_[child])) ++child;
            if (!Before(*heap_[child], *s)) break;
            Place(i, std::move(heap_[child]));
            i = child;
        }
        Place(i, std::move(s));
    }
    std::vector<StatePtr> heap_;
};

struct Scheduler {
    std::unordered_map<const Component*, std::vector<StatePtr>> byHost;
    std::unordered_map<RoutineState*, StatePtr> owners;  // keeps states alive while they run
    // End does not search these lists; an ended routine stays in its list until the next pass
    // skips it.
    std::vector<StatePtr> nextFrame, endOfFrame, until;
    TimerQueue seconds, realtime;  // scaled time, real time since start-up
    std::deque<StatePtr> ready;    // routines whose awaited routine has ended
    uint64_t waits = 0;
    bool pumping = false;
};
Scheduler& S() {
    static Scheduler s;
    return s;
}

void End(const StatePtr& s);

// Runs the routine to its next suspension, or ends it unrun if its host is gone. The caller's
// pointer keeps the state alive even when End drops it from owners.
void Resume(const StatePtr& s) {
    if (s->ended) return;
    if (!s->hostLife || !s->hostLife->object) {
        End(s);
        return;
    }
    // Reset before resuming, because the coroutine sets its next wait kind during the call.
    s->kind = WaitKind::None;
    s->running = true;
    s->current.resume();
    s->running = false;
    // stopRequested is set by a Kill made while the routine was running or by an exception; the
    // frame can be destroyed only now that it is suspended.
    if (s->top.done() || s->stopRequested) End(s);
}

// A nested call returns at once and leaves its entries to the outer loop, so a long chain of
// routines awaiting each other does not recurse.
void Pump() {
    auto& sch = S();
    if (sch.pumping) return;
    sch.pumping = true;
    while (!sch.ready.empty()) {
        StatePtr s = std::move(sch.ready.front());
        sch.ready.pop_front();
        if (!s->ended && s->kind == WaitKind::Routine) Resume(s);
    }
    sch.pumping = false;
}

void End(const StatePtr& s) {
    if (s->ended) return;
    // Set first, so that a second End for this state, reached while its frame is being destroyed,
    // returns at once.
    s->ended = true;
    auto& sch = S();
    if (s->kind == WaitKind::Seconds) sch.seconds.Remove(*s);
    if (s->kind == WaitKind::SecondsRealtime) sch.realtime.Remove(*s);
    if (auto it = sch.byHost.find(s->host); it != sch.byHost.end()) {
        std::erase(it->second, s);
        if (it->second.empty()) sch.byHost.erase(it);
    }
    // Waiters and handles are taken out before the frame is destroyed, since destructors of the
    // routine's locals may call back into the scheduler.
    auto waiters = std::move(s->waiters);
    std::coroutine_handle<> top = s->top;
    s->top = {};
    s->current = {};
    if (top) top.destroy();
    // Waiters are only queued here; Pump resumes them.
    for (auto& w : waiters) sch.ready.push_back(std::move(w));
    sch.owners.erase(s.get());
}

// A routine stopped while it is executing is only flagged, and Resume ends it once control returns
// there.
void Kill(const StatePtr& s) {
    if (s->ended) return;
    if (s->running) {
        s->stopRequested = true;
        return;
    }
    End(s);
}

// Turns the raw pointer held by a promise into a shared one, or null once End has removed the
// state.
StatePtr Own(RoutineState* raw) {
    auto it = S().owners.find(raw);
    return it == S().owners.end() ? nullptr : it->second;
}

bool IsReady(const RoutineState& s) {
    // A wait begun in frame 10 is not ready before frame 11, and its predicate is not called until
    // then.
    if (Time::frameCount() <= s.frame) return false;
    switch (s.kind) {
        case WaitKind::NextFrame: return true;
        case WaitKind::Until:
            try {
                return s.predicate && s.predicate();
            } catch (const std::exception& e) {
                Log::Error(std::string("routine wait condition failed: ") + e.what());
                // A failing condition counts as met, so the routine goes on instead of logging the
                // same error every frame.
                return true;
            }
        default: return false;
    }
}

void ResumeList(std::vector<StatePtr>& list, WaitKind kind) {
    std::vector<StatePtr> batch;
    // Routines that wait again while being resumed land in the emptied list, not in the batch
    // being walked.
    batch.swap(list);
    std::vector<StatePtr> keep;
    for (auto& s : batch) {
        // A routine resumed earlier in this batch may have stopped this one.
        if (s->ended || s->kind != kind) continue;
        if (IsReady(*s)) {
            Resume(s);
            Pump();
        } else {
            keep.push_back(std::move(s));
        }
    }
    // Those still waiting go ahead of the ones added meanwhile, which keeps the order of waiting.
    keep.insert(keep.end(), std::make_move_iterator(list.begin()), std::make_move_iterator(list.end()));
    list.swap(keep);
}

void ResumeDue(TimerQueue& queue, double now, WaitKind kind) {
    for (auto& s : queue.TakeDue(now, Time::frameCount())) {
        if (s->ended || s->kind != kind) continue;
        Resume(s);
        Pump();
    }
}
}  // namespace

// Rethrows to learn the exception's type. The stop flag then ends the whole routine, so an
// exception in a nested coroutine does not reach the one awaiting it.
void detail::RoutinePromiseBase::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("routine failed: ") + e.what());
    } catch (...) {
        Log::Error("routine failed with an unknown exception");
    }
    if (state) state->stopRequested = true;
}

// Records where to go on and files the routine under its wait kind. The handle may belong to a
// nested coroutine, which is then resumed directly rather than through top.
void detail::Suspend(RoutineState* state, std::coroutine_handle<> at, WaitKind kind, double amount,
                     std::function<bool()> predicate) {
    StatePtr s = Own(state);
    if (!s) return;
    s->current = at;
    s->kind = kind;
    s->frame = Time::frameCount();
    auto& sch = S();
    // Assigned before the state enters a timer heap, which breaks ties on it.
    s->order = sch.waits++;
    switch (kind) {
        case WaitKind::NextFrame: sch.nextFrame.push_back(s); break;
        case WaitKind::EndOfFrame: sch.endOfFrame.push_back(s); break;
        case WaitKind::Seconds:
            // At time 2.0 a wait of 0.5 is due at 2.5.
            s->until = std::isnan(amount) ? kNever : Time::time() + amount;
            sch.seconds.Push(s);
            break;
        case WaitKind::SecondsRealtime:
            s->until = std::isnan(amount) ? kNever : Time::realtimeSinceStartup() + amount;
            sch.realtime.Push(s);
            break;
        case WaitKind::Until:
            s->predicate = std::move(predicate);
            sch.until.push_back(s);
            break;
        default: break;
    }
}

// Transfers straight back into the awaiting coroutine. For an outermost routine, or one asked to
// stop, the no-op handle returns control to Resume instead.
std::coroutine_handle<> detail::FinishNested(RoutinePromiseBase& p) noexcept {
    if (p.continuation && !(p.state && p.state->stopRequested)) {
        p.state->current = p.continuation;
        return p.continuation;
    }
    return std::noop_coroutine();
}

std::coroutine_handle<> detail::EnterNested(RoutinePromiseBase& parent, std::coroutine_handle<> parentHandle,
                                            RoutinePromiseBase& child, std::coroutine_handle<> childHandle) {
    // Sharing the parent's state files the child's waits under the same routine, so stopping that
    // routine covers both.
    child.state = parent.state;
    child.continuation = parentHandle;
    if (parent.state) parent.state->current = childHandle;
    return childHandle;
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    return detail::FinishNested(h.promise());
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (h_) h_.destroy();
        h_ = other.h_;
        other.h_ = {};
    }
    return *this;
}

// Frees a frame that was never started or that ran nested; Start takes the handle out, leaving
// nothing to destroy here.
Routine::~Routine() {
    if (h_) h_.destroy();
}

std::coroutine_handle<> Routine::NestedAwaiter::Enter(detail::RoutinePromiseBase& parent,
                                                      std::coroutine_handle<> parentHandle) {
    return detail::EnterNested(parent, parentHandle, child.promise(), child);
}

bool RoutineHandle::running() const {
    auto s = state_.lock();
    return s && !s->ended;
}

// Compares ownership rather than pointers, so copies of a handle stay equal after the routine is
// gone. Two empty handles are equal too.
bool RoutineHandle::operator==(const RoutineHandle& other) const {
    return !state_.owner_before(other.state_) && !other.state_.owner_before(state_);
}

bool RoutineHandle::IsHostedBy(const Component& host) const {
    auto s = state_.lock();
    return s && s->host == &host;
}

bool RoutineHandle::Awaiter::await_ready() const { return !target || target->ended; }

// The waiter sits only in the target's list, so it costs nothing per frame until End queues it.
void RoutineHandle::Awaiter::Wait(detail::RoutineState* waiter, std::coroutine_handle<> at) {
    StatePtr w = Own(waiter);
    if (!w) return;
    w->current = at;
    w->kind = WaitKind::Routine;
    target->waiters.push_back(std::move(w));
}

RoutineHandle RoutineScheduler::Start(Component& host, Routine routine) {
    if (!routine.valid()) return {};
    auto s = std::make_shared<RoutineState>();
    auto h = routine.release();
    h.promise().state = s.get();
    s->top = h;
    s->current = h;
    s->host = &host;
    s->hostLife = host.life();
    auto& sch = S();
    // Registered before the first Resume, because Suspend looks the state up in owners and files
    // no wait for one it cannot find. The routine may even finish inside that call, and the
    // returned handle then reads as not running.
    sch.owners.emplace(s.get(), s);
    sch.byHost[&host].push_back(s);
    RoutineHandle handle{s};
    Resume(s);
    Pump();
    return handle;
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    if (auto s = handle.state_.lock()) {
        Kill(s);
        Pump();
    }
}

void RoutineScheduler::StopAll(const Component& host) {
    auto& sch = S();
    auto it = sch.byHost.find(&host);
    if (it == sch.byHost.end()) return;
    // Moved out first, because End erases from the host's list while this loop walks it.
    auto list = std::move(it->second);
    sch.byHost.erase(it);
    for (auto& s : list) {
        Kill(s);
        if (!s->ended) sch.byHost[&host].push_back(s);  // running: it ends when it next waits
    }
    Pump();
}

// Predicates come last, so they see what the routines resumed before them have changed. A routine
// that waits again in a later step is held back by the frame check.
void RoutineScheduler::ResumeAfterUpdate() {
    auto& sch = S();
    ResumeList(sch.nextFrame, WaitKind::NextFrame);
    ResumeDue(sch.seconds, Time::time(), WaitKind::Seconds);
    ResumeDue(sch.realtime, Time::realtimeSinceStartup(), WaitKind::SecondsRealtime);
    ResumeList(sch.until, WaitKind::Until);
}

// There is no frame check, so a wait begun earlier in this frame resumes in it, while one begun
// during this loop is left for the next call.
void RoutineScheduler::ResumeEndOfFrame() {
    auto& sch = S();
    std::vector<StatePtr> batch;
    batch.swap(sch.endOfFrame);
    for (auto& s : batch) {
        if (s->ended || s->kind != WaitKind::EndOfFrame) continue;
        Resume(s);
        Pump();
    }
}

void RoutineScheduler::StopEverything() {
    auto& sch = S();
    std::vector<StatePtr> all;
    // Copied because End erases from owners.
    for (auto& [raw, s] : sch.owners) all.push_back(s);
    sch.byHost.clear();
    sch.seconds.Clear();
    sch.realtime.Clear();
    for (auto& s : all) {
        s->running = false;
        End(s);
    }
    // Emptied after the loop, since End queues waiters here; without a Pump, none of them is
    // resumed.
    sch.ready.clear();
    sch.nextFrame.clear();
    sch.endOfFrame.clear();
    sch.until.clear();
}

// Counts waiting routines as well as the one executing.
size_t RoutineScheduler::runningCount() { return S().owners.size(); }

}  // namespace engine
