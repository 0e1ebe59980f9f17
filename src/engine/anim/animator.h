#pragma once
// Animator stand-in: records the states it is asked to play, as far as the application calls it.

#include <string>
#include <vector>

#include "engine/core/component.h"

namespace engine {

class Animator : public Component {
public:
    void Play(const std::string& stateName) { played.push_back(stateName); }
    void SetTrigger(const std::string& name) { triggers.push_back(name); }
    void SetBool(const std::string& name, bool value) { lastBool = {name, value}; }
    const std::string& currentState() const {
        static const std::string none;
        return played.empty() ? none : played.back();
    }

    std::vector<std::string> played;
    std::vector<std::string> triggers;
    std::pair<std::string, bool> lastBool;

    std::unique_ptr<Component> Clone() const override { return CloneAs<Animator>(); }
};

}  // namespace engine
