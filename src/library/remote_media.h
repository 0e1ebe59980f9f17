#pragma once
// Remote animated files (GIF, MP4) fetched into the sticker-media cache, so that the players only
// ever read local files. The download follows the cache's rules: the answer-URL check, the kind
// checked by decoding, the file moved into place whole; its name is a hash of the URL.

#include <functional>
#include <string>

namespace Library {

using PathCallback = std::function<void(const std::string&)>;
using FailureCallback = std::function<void(const std::string&)>;

// `ext` is ".gif" or ".mp4", the kind the file must decode as. A cached file answers at once.
void FetchRemoteMedia(const std::string& url, const std::string& ext, PathCallback onPath, FailureCallback onError);

}  // namespace Library
