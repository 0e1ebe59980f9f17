/*
 * Moves playing states forward in time and poses the object's hierarchy from their clips. Play,
 * Blend and Stop only change the states' flags, times and weights; the pose follows at the next
 * Update or Sample. Update advances the enabled states and hands them to Apply, which wraps each
 * time, mixes the clips in one ClipPose and reports which states go on, so that Update can switch
 * off the finished ones.
 */
#include "engine/anim/animation.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"

namespace engine {

float AnimationState::normalizedTime() const {
    float len = length();
    return len > 0 ? time / len : 0.0f;
}

// Each state is copied into a new object, so the copy's times, weights and enabled flags change
// independently of the source's. started_ is left false, so the copy plays automatically only once
// its own Start has run.
Animation::Animation(const Animation& other)
    : Component(other),
      clip(other.clip),
      playAutomatically(other.playAutomatically),
      wrapMode(other.wrapMode) {
    for (const auto& s : other.states_) states_.push_back(std::make_shared<AnimationState>(*s));
}

void Animation::AddClip(AnimationClip* newClip, const std::string& name) {
    if (!newClip) {
        Log::Error("Animation.AddClip: no clip given for '" + name + "'");
        return;
    }
    // An existing state is reused: its time, speed, weight and enabled flag survive the change of
    // clip, and pointers from GetState stay valid.
    AnimationState* state = GetState(name);
    if (!state) {
        states_.push_back(std::make_shared<AnimationState>());
        state = states_.back().get();
        state->name = name;
    }
    state->clip = Ref<AnimationClip>(newClip);
    // Copied once, so a later change to the clip's own wrapMode does not reach this state.
    // EffectiveWrap looks only at the state and the component.
    state->wrapMode = newClip->wrapMode;
}

void Animation::RemoveClip(std::string_view name) {
    std::erase_if(states_, [&](const auto& s) { return s->name == name; });
}

AnimationState* Animation::GetState(std::string_view name) {
    for (auto& s : states_)
        if (s->name == name) return s.get();
    return nullptr;
}

// Matches by clip, not by name, so a clip added under another name is found. Otherwise it is added
// under its own name, which gives a state already using that name this clip.
AnimationState* Animation::DefaultState() {
    if (!clip) return nullptr;
    for (auto& s : states_)
        if (s->clip == clip) return s.get();
    AddClip(clip.get(), clip->name());
    return GetState(clip->name());
}

bool Animation::Play() {
    AnimationState* state = DefaultState();
    if (!state) return false;
    return Play(state->name);
}

AnimationState* Animation::Playable(std::string_view name) {
    AnimationState* state = GetState(name);
    if (!state || !state->clip) {
        Log::Warning("Animation: the state '" + std::string(name) +
                     "' could not be played because it does not exist");
        return nullptr;
    }
    if (!state->clip->legacy) {
        Log::Error("Animation: the clip '" + state->clip->name() + "' must be marked as legacy to play on '" +
                   gameObject().name() + "'");
        return nullptr;
    }
    return state;
}

bool Animation::Blend(std::string_view name, float weight) {
    AnimationState* state = Playable(name);
    if (!state) return false;
    state->weight = weight;
    state->enabled = true;
    return true;
}

bool Animation::Play(std::string_view name) {
    AnimationState* state = Playable(name);
    if (!state) return false;
    // The chosen state's time and weight are left alone. A weight of 0.25 from an earlier Blend
    // makes no difference while it plays by itself, since the mean divides it out again.
    for (auto& other : states_)
        if (other.get() != state && other->enabled) {
            other->enabled = false;
            other->time = 0;
        }
    state->enabled = true;
    return true;
}

void Animation::Stop() {
    for (auto& s : states_) s->enabled = false, s->time = 0;
}

void Animation::Stop(std::string_view name) {
    if (AnimationState* s = GetState(name)) s->enabled = false, s->time = 0;
}

void Animation::Rewind() {
    for (auto& s : states_) s->time = 0;
}

void Animation::Rewind(std::string_view name) {
    if (AnimationState* s = GetState(name)) s->time = 0;
}

bool Animation::IsPlaying(std::string_view name) const {
    for (const auto& s : states_)
        if (s->name == name) return s->enabled;
    return false;
}

bool Animation::isPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](const auto& s) { return s->enabled; });
}

WrapMode Animation::EffectiveWrap(const AnimationState& state) const {
    if (state.wrapMode != WrapMode::Default) return state.wrapMode;
    if (wrapMode != WrapMode::Default) return wrapMode;
    return WrapMode::Once;
}

bool Animation::WrappedTime(const AnimationState& state, float& t) const {
    const float len = state.clip->length();
    t = state.time;
    bool goesOn = true;
    switch (EffectiveWrap(state)) {
        // With a length of 2, a time of 5 loops to 1 and a time of 3 ping-pongs back to 1. Only
        // the local t is wrapped; state.time itself keeps growing.
        case WrapMode::Loop:
            t = len > 0 ? Mathf::Repeat(t, len) : 0.0f;
            break;
        case WrapMode::PingPong:
            t = len > 0 ? Mathf::PingPong(t, len) : 0.0f;
            break;
        case WrapMode::ClampForever:
            t = Mathf::Clamp(t, 0.0f, len);
            break;
        case WrapMode::Default:
        case WrapMode::Once:
            // A negative speed finishes at 0 instead of the end. Backward play therefore needs the
            // time moved to the end first, because starting from 0 finishes in the first Update.
            if (state.speed >= 0 ? t >= len : t <= 0) goesOn = false;
            t = Mathf::Clamp(t, 0.0f, len);
            break;
    }
    return goesOn;
}

std::vector<bool> Animation::Apply(const std::vector<std::shared_ptr<AnimationState>>& playing) {
    ClipPose pose;
    // Starts as false, so a state whose clip has gone is reported as finished and Update disables
    // it.
    std::vector<bool> goesOn(playing.size(), false);
    for (size_t i = 0; i < playing.size(); ++i) {
        const AnimationState& state = *playing[i];
        if (!state.clip) continue;
        float t = 0;
        goesOn[i] = WrappedTime(state, t);
        state.clip->Accumulate(gameObject(), t, state.weight, pose);
    }
    pose.Apply();
    return goesOn;
}

// Neither advances times nor disables a Once state that has reached its end; only Update does
// that.
void Animation::Sample() {
    std::vector<std::shared_ptr<AnimationState>> playing;
    for (auto& s : states_)
        if (s->enabled) playing.push_back(s);
    Apply(playing);
}

void Animation::Start() {
    started_ = true;
    if (playAutomatically && clip) Play();
}

void Animation::OnEnable() {
    // An OnEnable that comes before Start does nothing here, leaving the first automatic play to
    // Start.
    if (started_ && playAutomatically && clip) Play();
}

void Animation::Update() {
    float dt = static_cast<float>(Time::deltaTime());
    // Sampling may run callbacks that change the states: work from a snapshot.
    std::vector<std::shared_ptr<AnimationState>> playing;
    for (auto& s : states_)
        if (s->enabled) playing.push_back(s);
    if (playing.empty()) return;
    for (auto& s : playing) s->time += dt * s->speed;
    const std::vector<bool> goesOn = Apply(playing);
    for (size_t i = 0; i < playing.size(); ++i) {
        // The end pose has already been applied by now. With a length of 1, a time of 0.99 and a
        // step of 0.02 give 1.01, which is sampled at 1 before the state is rewound.
        if (!goesOn[i]) {
            playing[i]->enabled = false;
            playing[i]->time = 0;
        }
    }
}

}  // namespace engine
