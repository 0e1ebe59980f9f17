// Scenario scripts given on the command line.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/scenario/scenario.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    app::Scenario scenario;
    std::string error;
    const bool ok = app::ParseScenario(std::string_view(reinterpret_cast<const char*>(data), size), scenario, &error);
    // The result and the message must agree: success leaves the error empty, and failure always
    // says why.
    if (ok != error.empty()) fuzz::Broken();
    return 0;
}
