#pragma once
// A file the companion application handed over through the launch intent: where its copy is, which
// hand-back protocol is in force, and the editor's way back when the user cancels. The intent
// bridge (NativeBridgeController, in the shell) fills it in.

#include <string>

struct NativeHandOver {
    // The file that arrived with the launch intent (a received copy, never a raw intent path).
    static inline std::string pathToSource;
    // True: the file came as a "fileUri" extra (result through "returnResult", cancel through
    // "openMainApp"); false: it came as the data URI ("returnResultOld", cancel quits).
    static inline bool newMethod = true;

    // The editor's cancel of a handed-over file: back to the companion application under the newer
    // protocol, otherwise the application ends.
    static void ReturnToCaller();
};
