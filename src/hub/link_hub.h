#pragma once
// What the features may ask of the item-link service: a short link to an item, put on the
// clipboard. The service itself (FireBaseServicesControll) sits in the shell.

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace Backend {
struct BaseContent;
}

class LinkHub : public engine::Component {
public:
    static inline engine::Ref<LinkHub> Instance;  // the first live one

    virtual void CopyLink(Backend::BaseContent& currContent) = 0;
};
