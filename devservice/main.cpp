// devservice: the loopback service on its own, for offline runs of the application.
//   devservice [--port N]     (0 or none: a free port; the URL is printed on stdout)
// Runs until SIGINT or SIGTERM.

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "devservice/dev_service.h"
#include "devservice/service_routes.h"

int main(int argc, char** argv) {
    int port = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
            port = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: %s [--port N]\n", argv[0]);
            return 2;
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
    if (!service.Start(port, &error)) {
        std::fprintf(stderr, "devservice: %s\n", error.c_str());
        return 1;
    }
    std::printf("devservice listening on %s\n", service.baseUrl().c_str());
    std::fflush(stdout);
    int received = 0;
    sigwait(&signals, &received);
    service.Stop();
    return 0;
}
