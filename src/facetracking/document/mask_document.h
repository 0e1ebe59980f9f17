#pragma once
// The mask document: layers of paint, stamps, stickers and 3D objects hung on face anchor points.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/core/game_object.h"
#include "engine/data/json_fields.h"
#include "engine/data/json_math.h"
#include "engine/gfx/material.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/image.h"
#include "engine/math/vector.h"
#include "facetracking/document/obj_materials_controll.h"

// An extra anchor point of a mask template that is not a face-mesh vertex.
struct ExtraAnchorPointData {
    engine::Ref<engine::GameObject> ARkitGO;  // followed on the AR face path
    engine::Ref<engine::GameObject> GO;       // followed on the tracker path
    int32_t mirroredGOindex = -1;  // -1: no mirror
};

struct LayerObjectAnimation {
    bool isDefault = false;  // a clip of the mask template's default animations
    bool loop = false;
    std::string name;
    ENGINE_FIELDS(LayerObjectAnimation, isDefault, loop, name)
};

// A default animation of a mask template.
struct maskLayerObjectAnimation {
    engine::Ref<engine::AnimationClip> clip;
    std::string name;
    bool canBeLooped = false;
};

struct LayerData {
    int32_t type = -1;  // 1 object, 2 painted, 3 sticker, 4 stamp
    int32_t point = -1;
    int32_t pointMirrored = -1;
    bool isMirrored = false;
    int32_t textureLayer = 0;
    engine::Vector3 offset, scale, rotation;
    engine::Vector3 offset_mirrored, scale_mirrored, rotation_mirrored;
    int64_t objectID = 0;
    std::string objectFileName;
    LayerObjectAnimation firstAnim, secondAnim;
    int32_t facialExpression = 0;
    bool triggerOnce = false;
    engine::Ref<engine::Texture> objectPreview;  // the object's catalogue preview
    engine::Ref<engine::GameObject> layerObject, defaultAnimation, layerObject_lp, layerObject_obj,
        objAnimation, layerObject_mirrored, defaultAnimation_mirrored, layerObject_lp_mirrored,
        layerObject_obj_mirrored, objAnimation_mirrored;
    ENGINE_FIELDS(LayerData, type, point, pointMirrored, isMirrored, textureLayer, offset, scale, rotation,
                  offset_mirrored, scale_mirrored, rotation_mirrored, objectID, objectFileName, firstAnim,
                  secondAnim, facialExpression, triggerOnce, objectPreview, layerObject, defaultAnimation,
                  layerObject_lp, layerObject_obj, objAnimation, layerObject_mirrored, defaultAnimation_mirrored,
                  layerObject_lp_mirrored, layerObject_obj_mirrored, objAnimation_mirrored)

    // Not serialised.
    std::vector<MaskBuilder::objMaterialsControll> matControlls, matControlls_mirrored;
    engine::Ref<engine::Texture2D> layerPreview;  // the row picture
    engine::Ref<engine::Texture2D> layerTexture;  // written as "texture.png"
    bool isActive = false;
    LayerData* mirroredLayer = nullptr;
};

struct newMaskData {
    int32_t id = -1;
    int32_t maskDataVersion = 1;
    int32_t UVversion = 1;
    std::string name, token, author;
    std::vector<LayerData> layers;
    ENGINE_FIELDS(newMaskData, id, maskDataVersion, UVversion, name, token, author, layers)
};
