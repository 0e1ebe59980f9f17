#pragma once
// The video player of one onboarding step. Playback itself is not drawn; the player keeps its state
// so that the steps can be followed.

#include <string>

#include "engine/core/component.h"

class OnboardingVideo : public engine::Component {
public:
    std::string url;
    bool prepared = false;
    bool playing = false;

    void Prepare() { prepared = true; }
    void Play() {
        prepared = true;
        playing = true;
    }
    void Stop() { playing = false; }
};
