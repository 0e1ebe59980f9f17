#pragma once
// The signed-in user's album list as the account page sees it: shown with the page of an active
// account, emptied when the user changes. The list itself (AlbumsParser) sits in the library.

#include "engine/core/component.h"

class AlbumList : public engine::Component {
public:
    virtual void Clear() = 0;
};
