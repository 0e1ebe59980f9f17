// devservice: the loopback service on its own, for offline runs of the application.
//   devservice [--port N] [--demo] [--fault 'METHOD PATH=KIND[:ARGUMENT]']...
// --port 0 or none: a free port; the URL is printed on stdout. --demo starts with the demo library
// (devservice/demo_library.h) instead of nothing. Each --fault switches a fault on for a route (see
// devservice/fault_rule.h). The companion application's token, which GET api/profile
// accepts, comes from the environment variable OSTREL_DEVSERVICE_COMPANION_TOKEN (not the command
// line, which other users can read in the process list). Runs until SIGINT or SIGTERM.

#include <signal.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "devservice/demo_library.h"
#include "devservice/dev_service.h"
#include "devservice/fault_rule.h"
#include "devservice/service_routes.h"

namespace {
constexpr const char* kUsage =
    "usage: devservice [--port N] [--demo] [--fault 'METHOD PATH=KIND[:ARGUMENT]']...\n"
    "  --port N    port on 127.0.0.1, 0 to 65535 (default 0: a free one)\n"
    "  --demo      start with a small library made of the project's assets: models, masks, stickers,\n"
    "              GIFs, avatar parts and two albums of dev@example.org (password secret)\n"
    "  --fault F   a route's fault, e.g. 'GET api/media=status:500' or 'GET files/*=stall:30'; kinds:\n"
    "              status:CODE[:BODY], empty-body, garbage, truncated, success:201|204, stall[:SECONDS]\n"
    "environment:\n"
    "  OSTREL_DEVSERVICE_COMPANION_TOKEN  the companion application's token, accepted by GET api/profile\n";

constexpr const char* kCompanionTokenVariable = "OSTREL_DEVSERVICE_COMPANION_TOKEN";

// A token goes into an Authorization header: visible ASCII only.
bool IsHeaderToken(const std::string& token) {
    for (unsigned char c : token)
        if (c <= ' ' || c >= 0x7f) return false;
    return !token.empty();
}

int Refuse(const std::string& why) {
    std::fprintf(stderr, "devservice: %s\n", why.c_str());
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    int port = 0;
    bool demo = false;
    std::vector<devservice::FaultRule> faults;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (option == "--demo") {
            demo = true;
            continue;
        }
        if (option != "--port" && option != "--fault")
            return Refuse("unknown option '" + option + "' (devservice --help lists them)");
        if (i + 1 >= argc) return Refuse(option + " needs a value");
        std::string value = argv[++i];
        if (option == "--port") {
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), port);
            if (value.empty() || ec != std::errc() || end != value.data() + value.size() || port < 0 || port > 65535)
                return Refuse("--port needs 0 to 65535, not '" + value + "'");
        } else {
            std::string error;
            if (!devservice::ParseFaultRule(value, faults.emplace_back(), &error))
                return Refuse("--fault '" + value + "': " + error);
        }
    }
    // Signals are taken by sigwait below, so block them before any thread starts.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    devservice::DevService service;
    devservice::ServiceRoutes routes(service);
    std::string error;
    if (demo && !devservice::LoadDemoLibrary(routes, OSTREL_DEMO_ASSETS_DIR, &error)) return Refuse(error);
    for (const auto& fault : faults)
        if (!routes.SetFault(fault.method, fault.path, fault.fault, &error)) return Refuse("--fault: " + error);
    const char* companionToken = std::getenv(kCompanionTokenVariable);
    if (companionToken && *companionToken) {
        if (!IsHeaderToken(companionToken))
            return Refuse(std::string(kCompanionTokenVariable) + " must be visible ASCII without spaces");
        routes.SetCompanionToken(companionToken);
    }
    if (!service.Start(port, &error)) {
        std::fprintf(stderr, "devservice: %s\n", error.c_str());
        return 1;
    }
    std::printf("devservice listening on %s\n", service.baseUrl().c_str());
    if (demo) std::printf("demo library:\n%s", devservice::DemoSummary(routes).c_str());
    for (const auto& fault : faults) std::printf("fault on %s %s\n", fault.method.c_str(), fault.path.c_str());
    if (companionToken && *companionToken) std::printf("companion token taken from %s\n", kCompanionTokenVariable);
    std::fflush(stdout);
    int received = 0;
    sigwait(&signals, &received);
    service.Stop();
    return 0;
}
