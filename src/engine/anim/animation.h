#pragma once
// The legacy Animation component: named states over legacy clips, one playing at a time.
//
// Each frame (in Update) the playing state's time advances by Time::deltaTime times its speed
// and the clip is sampled onto this object's hierarchy at the time wrapped by the state's wrap
// mode (the component's when the state has none, the clip's when neither does; Once otherwise):
//   Once          stops at the end, leaving the last pose; the state rewinds to 0
//   Loop          repeats
//   PingPong      runs forward and back
//   ClampForever  holds the last pose and keeps playing
// CrossFade switches at once, as Play does. States played together (Blend) are mixed by weight.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

class AnimationState {
public:
    std::string name;
    Ref<AnimationClip> clip;
    float time = 0;  // seconds; keeps growing while a loop plays
    float speed = 1;
    float weight = 1;
    bool enabled = false;  // playing
    WrapMode wrapMode = WrapMode::Default;

    float length() const { return clip ? clip->length() : 0.0f; }
    float normalizedTime() const;
    void SetNormalizedTime(float t) { time = t * length(); }
};

class Animation : public Component {
public:
    Animation() = default;
    Animation(const Animation& other);

    // The default clip, played by Play() and, with playAutomatically, when the component starts.
    Ref<AnimationClip> clip;
    bool playAutomatically = true;
    WrapMode wrapMode = WrapMode::Default;

    // Adds a state (or gives an existing one the new clip) with the clip's wrap mode.
    void AddClip(AnimationClip* clip, const std::string& name);
    void RemoveClip(std::string_view name);
    int GetClipCount() const { return static_cast<int>(states_.size()); }
    // Every state, in the order they were added.
    const std::vector<std::shared_ptr<AnimationState>>& states() const { return states_; }
    // Null when there is no state of that name. Valid until the state is removed.
    AnimationState* GetState(std::string_view name);
    AnimationState* operator[](std::string_view name) { return GetState(name); }

    // Plays the state, stopping (and rewinding) the others. A state that is already playing goes
    // on from where it is. False (logged) for an unknown state or a clip that is not legacy.
    bool Play(std::string_view name);
    bool Play();
    bool CrossFade(std::string_view name, float fadeLength = 0.3f) { return Play(name); }
    // Plays the state beside the others (none is stopped) with the given weight. A property bound
    // by several playing states takes the weight-weighted mean of their values.
    bool Blend(std::string_view name, float weight = 1);
    void Stop();
    void Stop(std::string_view name);
    void Rewind();
    void Rewind(std::string_view name);
    bool IsPlaying(std::string_view name) const;
    bool isPlaying() const;
    // Applies the playing states at their current times now.
    void Sample();

    void Start() override;
    void OnEnable() override;
    void Update() override;
    std::unique_ptr<Component> Clone() const override { return CloneAs<Animation>(); }
    std::string typeName() const override { return "Animation"; }

private:
    AnimationState* DefaultState();
    // The named state when it exists and its clip is legacy; null, logged, otherwise.
    AnimationState* Playable(std::string_view name);
    WrapMode EffectiveWrap(const AnimationState& state) const;
    // The state's time wrapped by its wrap mode; false when a Once state has reached its end.
    bool WrappedTime(const AnimationState& state, float& t) const;
    // Samples the states together at their wrapped times; per state whether it goes on.
    std::vector<bool> Apply(const std::vector<std::shared_ptr<AnimationState>>& playing);

    // Shared so a state removed while its clip is being applied outlives the call.
    std::vector<std::shared_ptr<AnimationState>> states_;
    bool started_ = false;
};

}  // namespace engine
