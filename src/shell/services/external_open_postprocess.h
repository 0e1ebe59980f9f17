#pragma once
// Turns a selection made in the media-picker plug-in into the opening of the post-process editor.
// The first instance lives for the whole run; later ones remove themselves.

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

class ExternalOpenPostprocess : public engine::Component {
public:
    static inline engine::Ref<ExternalOpenPostprocess> Instance;

    // Held while the splash scene is up; nothing reads them later.
    std::string savedPath;
    int savedRotation = 0;  // the picker's orientation code
    int type = -1;          // 1 video, 2 image

    void Awake() override;
    void OnDestroy() override;
    void OpenImage(const std::string& path, int orientation);
    void OpenVideo(const std::string& path);
    std::string typeName() const override { return "ExternalOpenPostprocess"; }

private:
    bool listening_ = false;
};
