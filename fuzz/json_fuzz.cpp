// The checked parse and both binders over service answers (a page of 3D items read by field
// name, albums by wire name with untyped members kept).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "backend/records/album_records.h"
#include "backend/records/content_records.h"
#include "engine/data/json.h"
#include "engine/data/json_named.h"
#include "engine/data/json_parse.h"
#include "engine_quiet.h"
#include "fuzz_support.h"

namespace {

using engine::json::Json;

std::string Written(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

// What a binder read writes out as text that reads back to the same text.
template <class T, class Read, class Write>
void RoundTrip(std::string_view text, Read read, Write write) {
    std::vector<std::string> warnings;
    auto record = read(text, &warnings);
    if (!record) return;
    const std::string once = write(*record);
    auto again = read(once, &warnings);
    if (!again || write(*again) != once) fuzz::Broken();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietEngineLog();
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    Json value;
    if (engine::json::ParseChecked(text, value)) {
        const std::string once = Written(value);
        Json again;
        if (!engine::json::ParseChecked(once, again) || again != value || Written(again) != once) fuzz::Broken();
    }

    using Page = Backend::Stickers3DJSON;
    RoundTrip<Page>(
        text, [](std::string_view t, auto* w) { return engine::json::FromJson<Page>(t, nullptr, w); },
        [](const Page& p) { return engine::json::ToJson(p); });
    RoundTrip<Page>(
        text, [](std::string_view t, auto* w) { return engine::json::named::FromJson<Page>(t, nullptr, w); },
        [](const Page& p) { return engine::json::named::ToJson(p); });
    using Albums = Backend::Albums;
    RoundTrip<Albums>(
        text, [](std::string_view t, auto* w) { return engine::json::named::FromJson<Albums>(t, nullptr, w); },
        [](const Albums& a) { return engine::json::named::ToJson(a, {.skipNulls = true}); });
    return 0;
}
