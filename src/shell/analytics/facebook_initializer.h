#pragma once
// The analytics hub whose static events every screen raises.

#include "engine/core/component.h"

class FacebookInitializer : public engine::Component {
public:
    enum class CreatedFileTypes { photo = 0, gif = 1, video = 2 };
    enum class CreatedFileSource { CreateNew = 0, UploadFromGallery = 1 };
};
