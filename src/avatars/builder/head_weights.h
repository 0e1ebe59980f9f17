#pragma once
// The editable head as the builder's logic sees it: the FaceWeights of a head object's
// AvatarFaceBuilderController (its meshes mapped on first use).

#include "avatars/builder/face_weights.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace Velmorant::Avatars {

class AvatarFaceBuilderController;

class HeadWeights : public FaceWeights {
public:
    explicit HeadWeights(AvatarFaceBuilderController* head) : head_(head) {}

    std::vector<float> GetAllFaceBS() const override;
    void SetBSValue(int index, float weight) override;
    void SetBSValues(std::string_view name, float weight) override;
    void SetBSValuesOffFace(std::string_view name, float weight) override;
    float GetBSValue(std::string_view name) const override;
    // The face mesh's blendshape names, in index order.
    std::vector<std::string> FaceBSNames() const;

private:
    AvatarFaceBuilderController* Mapped() const;
    engine::Ref<AvatarFaceBuilderController> head_;
};

// On an editable head's object: its weights for the builder's logic, living as long as the head.
class EditableHead : public engine::Component {
public:
    void Bind(AvatarFaceBuilderController* head) { weights_ = HeadWeights(head); }
    HeadWeights& weights() { return weights_; }
    std::string typeName() const override { return "EditableHead"; }

private:
    HeadWeights weights_{nullptr};
};

}  // namespace Velmorant::Avatars
