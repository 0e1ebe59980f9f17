#pragma once
// The engine's JSON value: nlohmann's basic_json with insertion-ordered, hash-indexed objects
// (the interface of nlohmann::ordered_json, with linear-time parsing and building of objects).

#include <nlohmann/json.hpp>

#include "engine/data/json_object.h"

namespace engine::json {

using Json = nlohmann::basic_json<IndexedOrderedMap>;

}  // namespace engine::json
