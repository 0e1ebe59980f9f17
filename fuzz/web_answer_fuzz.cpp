// Answers from a careless or hostile server (status line, headers, chunking, bodies) through the
// request layer against a loopback server that sends the input as it is. The first byte picks the
// body kind and whether the body goes to a file. Invariants: a request always ends; a body kept
// is within its kind's limit; a failed download leaves no file, partial or whole.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/engine.h"
#include "engine/data/content_limits.h"
#include "engine/net/web_request.h"
#include "engine_quiet.h"
#include "fuzz_support.h"
#include "support/raw_http_server.h"

namespace {

// Small limits, so that inputs of a few kilobytes reach them.
constexpr int64_t kLimits[] = {2048, 8192, 32768};

engine::Engine& TheEngine() {
    static engine::Engine* engine = [] {
        engine::ContentLimits limits = engine::contentLimits();
        limits.maxJsonAnswerBytes = kLimits[0];
        limits.maxPictureAnswerBytes = kLimits[1];
        limits.maxArchiveAnswerBytes = kLimits[2];
        engine::SetContentLimits(limits);
        return new engine::Engine();
    }();
    return *engine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietEngineLog();
    static testing_support::RawHttpServer server;
    if (size < 1 || !server.running()) return 0;
    engine::Engine& engine = TheEngine();
    const int kind = data[0] % 3;
    const bool toFile = (data[0] / 3) % 2 == 1;
    server.SetAnswer(std::string(reinterpret_cast<const char*>(data + 1), size - 1), "");

    const std::filesystem::path folder = fuzz::Scratch() / "downloads";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    auto request = engine::WebRequest::Get(server.Url("/answer"));
    request->SetBodyKind(static_cast<engine::WebBodyKind>(kind));
    request->SetTimeout(5);
    if (toFile) request->DownloadToFile(folder / "answer.bin");
    request->Send();
    while (!request->isDone()) {
        engine.Step(1.0 / 60.0);
        engine::WebRequest::PollNetwork(0.01);
    }

    if (static_cast<int64_t>(request->downloadHandler().bytes().size()) > kLimits[kind]) fuzz::Broken();
    std::error_code ec;
    const bool stored = std::filesystem::exists(folder / "answer.bin", ec);
    size_t files = 0;
    for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
         ++it)
        ++files;
    if (request->result() == engine::WebResult::Success && toFile) {
        if (!stored || files != 1) fuzz::Broken();
        if (static_cast<int64_t>(std::filesystem::file_size(folder / "answer.bin", ec)) > kLimits[kind]) fuzz::Broken();
    } else if (files != 0) {
        fuzz::Broken();  // a failure, or an answer kept in memory, leaves no file
    }
    return 0;
}
