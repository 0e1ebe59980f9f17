#pragma once
// The avatar components of the web service: a search by kind, a record by id, and a record's
// archive downloaded into the temporary cache under a fresh GUID and unpacked into the component's
// folder of the local store. The downloaded archive is removed whatever the outcome.
//
// Every callback may be empty; each call ends with exactly one of its success or error callbacks.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "backend/records/content_records.h"
#include "backend/search/search_types.h"
#include "engine/core/routine.h"
#include "ui/core/singleton.h"

namespace Backend::Avatars {

class AvatarRequests : public UniUtils::Singleton<AvatarRequests> {
public:
    using ErrorCallback = std::function<void(const std::string&)>;
    using AvatarCallback = std::function<void(const AvatarData&)>;
    using ProgressCallback = std::function<void(float)>;

    static constexpr const char* kUnreadable = "The service's answer could not be read";

    void SearchAvatars(const std::string& searchRequest, int32_t page, std::function<void(const Stickers3DJSON&)> onLoaded,
                       ErrorCallback onError, SearchTypes searchType);
    // onProcess is never called.
    void GetAvatarByID(int64_t id, AvatarCallback onSuccess, ProgressCallback onProcess, ErrorCallback onError);
    // The record, then its archive; onProcess gets the archive's download fraction.
    void DownloadAvatarByID(int64_t id, AvatarData::AvatarComponent cType, AvatarCallback onSuccess,
                            ProgressCallback onProcess, ErrorCallback onError);

    // "head", "avatar_animation", "hair" for those tabs, "body" for any other.
    static std::string ComponentName(SearchTypes searchType);
    // The store folder of a component's id; empty for kinds that are not stored (nothing is
    // unpacked for them).
    static std::filesystem::path ComponentFolder(AvatarData::AvatarComponent cType, int64_t id);

private:
    static engine::Routine Search(std::string url, std::function<void(const Stickers3DJSON&)> onLoaded,
                                  ErrorCallback onError);
    static engine::Routine Fetch(int64_t id, AvatarCallback onSuccess, ErrorCallback onError);
    static engine::Routine DownloadArchive(AvatarData avatar, AvatarData::AvatarComponent cType,
                                           AvatarCallback onSuccess, ProgressCallback onProcess, ErrorCallback onError);
};

}  // namespace Backend::Avatars
