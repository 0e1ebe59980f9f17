#pragma once
// What the head builder's logic needs of the editable head: the face mesh's blendshape weights by
// index, and weights by name on every mesh of the head that has the blendshape. Weights are on
// the meshes' scale (100 for a full shape).

#include <string>
#include <string_view>
#include <vector>

namespace Velmorant::Avatars {

class FaceWeights {
public:
    virtual ~FaceWeights() = default;
    // Every blendshape weight of the face mesh, in index order.
    virtual std::vector<float> GetAllFaceBS() const = 0;
    // The face mesh's blendshape `index` set as given, and same-named blendshapes of the other meshes.
    virtual void SetBSValue(int index, float weight) = 0;
    // Every mesh's blendshape of that name; a name no mesh has is ignored.
    virtual void SetBSValues(std::string_view name, float weight) = 0;
    // The blendshape of that name on every mesh but the face (eyes, eyelashes).
    virtual void SetBSValuesOffFace(std::string_view name, float weight) = 0;
    // The face mesh's weight of that name; 0 when it has none.
    virtual float GetBSValue(std::string_view name) const = 0;
};

}  // namespace Velmorant::Avatars
