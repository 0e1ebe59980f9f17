#pragma once
// The AR face coefficient visualiser: one weight per coefficient of a fixed list of face
// coefficient names, readable and settable by name; it announces itself when it starts.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace platform::ar {

class ARFaceCoefficients : public engine::Component {
public:
    // The coefficient names, in the visualiser's order.
    static const std::vector<std::string>& Names();

    // 0 for a name not in the list.
    float value(const std::string& name) const;
    // Ignores a name not in the list.
    void Set(const std::string& name, float v);

    engine::Event<ARFaceCoefficients*> started;

    void Start() override { started.Raise(this); }
    std::string typeName() const override { return "ARFaceCoefficients"; }

private:
    std::vector<float> values_ = std::vector<float>(Names().size(), 0.0f);
};

}  // namespace platform::ar
