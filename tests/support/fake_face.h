#pragma once
// A stand-in for the editable head's weights: the face mesh's blendshapes in index order and a
// second mesh (eyes, eyelashes) holding some of the names; nothing is clamped.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "avatars/builder/face_weights.h"

namespace testing_support {

// A head: the face mesh's blendshapes in index order, and a second mesh with some of the names.
class FakeFace : public Velmorant::Avatars::FaceWeights {
public:
    explicit FakeFace(std::vector<std::string> names, std::vector<std::string> otherNames = {})
        : names_(std::move(names)), weights_(names_.size(), 0.0f) {
        for (auto& n : otherNames) other_[n] = 0;
    }
    std::vector<float> GetAllFaceBS() const override { return weights_; }
    void SetBSValue(int index, float weight) override {
        weights_[static_cast<size_t>(index)] = weight;
        if (auto it = other_.find(names_[static_cast<size_t>(index)]); it != other_.end()) it->second = weight;
    }
    void SetBSValues(std::string_view name, float weight) override {
        for (size_t i = 0; i < names_.size(); ++i)
            if (names_[i] == name) weights_[i] = weight;
        if (auto it = other_.find(std::string(name)); it != other_.end()) it->second = weight;
    }
    void SetBSValuesOffFace(std::string_view name, float weight) override {
        if (auto it = other_.find(std::string(name)); it != other_.end()) it->second = weight;
    }
    float GetBSValue(std::string_view name) const override {
        for (size_t i = 0; i < names_.size(); ++i)
            if (names_[i] == name) return weights_[i];
        return 0;
    }
    std::map<std::string, float> Weights() const {
        std::map<std::string, float> out;
        for (size_t i = 0; i < names_.size(); ++i)
            if (weights_[i] != 0) out[names_[i]] = weights_[i];
        return out;
    }
    float Other(const std::string& name) const { return other_.at(name); }

private:
    std::vector<std::string> names_;
    std::vector<float> weights_;
    std::map<std::string, float> other_;
};

}  // namespace testing_support
