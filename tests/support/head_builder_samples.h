#pragma once
// The head builder's shipped face options ("Avatars/FaceOptions.json" of the streaming assets),
// made here: presets of the three genders (one named with a blank), base forms with male and
// female weights, two shapes per face part, sliders of both types with negative limits, and
// blendshape groups. The blendshape names are the head template's.

#include <string>
#include <vector>

#include "avatars/builder/face_options.h"
#include "engine/data/json.h"

namespace testing_support {

inline Velmorant::Avatars::FaceOptions SampleFaceOptions() {
    using namespace Velmorant::Avatars;
    FaceOptions o;
    o.Presets = {
        {"Oren", {"face_jaw_wide", "nose_wide"}, {0.3f, 0.2f}, 0, "C68E6A", "B5655A"},
        {"Mira Rose", {"face_cheeks_full", "lips_full"}, {0.4f, 0.5f}, 1, "F2C2A0", "D9767A"},
        {"Sol", {"face_chin_long"}, {0.25f}, 2, "8D5A3B", "7A3F3A"},
    };
    o.BaseForms = {
        {"Neutral", {}, {}, {}, {}},
        {"Round", {"face_jaw_wide", "face_cheeks_full"}, {0.4f, 0.2f}, {"face_cheeks_full", "face_chin_soft"}, {0.6f, 1.0f}},
        {"Long", {"face_chin_long"}, {0.7f}, {"face_chin_long", "face_cheeks_thin"}, {0.5f, 0.3f}},
    };
    o.BaseFormsAdvanced = {
        {0, "Jaw width", {"face_jaw_wide"}, {-0.6f}, {1.0f}},
        {1, "Chin", {"face_chin_soft", "face_chin_long"}, {1.0f, 0.0f}, {1.0f, 0.8f}},
    };
    o.EyesForms = {{"Almond", {"eyes_almond"}, {1.0f}, -1, "", ""}, {"Round", {"eyes_round"}, {0.8f}, -1, "", ""}};
    o.EyesFormsAdvanced = {{0, "Eye size", {"eyes_big", "eyes_round"}, {-0.5f, -0.2f}, {1.0f, 0.4f}}};
    o.EyebrowsForms = {{"Straight", {"brows_straight"}, {1.0f}, -1, "", ""}, {"Arched", {"brows_arched"}, {1.0f}, -1, "", ""}};
    o.EyebrowsFormsAdvanced = {{0, "Brow height", {"brows_up"}, {-1.0f}, {1.0f}}};
    o.NoseForms = {{"Straight", {"nose_straight"}, {1.0f}, -1, "", ""}, {"Long", {"nose_long", "nose_narrow"}, {1.0f, 0.5f}, -1, "", ""}};
    o.NoseFormsAdvanced = {{1, "Nose length", {"nose_short", "nose_long"}, {1.0f, 0.0f}, {1.0f, 1.0f}},
                           {0, "Nose width", {"nose_wide"}, {-0.8f}, {1.0f}}};
    o.EarsForms = {{"Close", {"ears_close"}, {1.0f}, -1, "", ""}, {"Pointed", {"ears_pointed"}, {1.0f}, -1, "", ""}};
    o.EarsFormsAdvanced = {{0, "Ear size", {"ears_big"}, {-0.5f}, {1.0f}}};
    o.LipsForms = {{"Thin", {"lips_thin"}, {1.0f}, -1, "", ""}, {"Full", {"lips_full"}, {1.0f}, -1, "", ""}};
    o.LipsFormsAdvanced = {{1, "Smile", {"lips_sad", "lips_smile"}, {0.6f, 0.0f}, {0.6f, 1.0f}}};
    o.Groups = {{{"face_jaw_wide", "face_cheeks_full", "face_cheeks_thin"}, 0, 1.0f},
                {{"nose_long", "nose_short"}, 1, 1.0f}};
    return o;
}

inline std::string SampleFaceOptionsJson() { return engine::json::ToJson(SampleFaceOptions(), true) + "\n"; }

}  // namespace testing_support
