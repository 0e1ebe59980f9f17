#pragma once
// The bridge to the application's Android document picker: one pick pending at a time (a new pick
// replaces the callbacks), its answer {"files":[...]} read with the plain JSON binder. A non-empty
// list goes to the files callback; an empty list, another shape or an unreadable text goes to the
// error callback with the raw text, as does the picker's own error.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/json_fields.h"

namespace NativeDocumentPicker {

enum class DocumentPickerType { None = 0, Image = 1, Gltf = 2 };

struct AndroidResultFiles {
    std::vector<std::string> files;
    ENGINE_FIELDS(AndroidResultFiles, files)
};

class DocumentPicker {
public:
    using FilesCallback = std::function<void(const std::vector<std::string>&)>;
    using ErrorCallback = std::function<void(const std::string&)>;

    // Out of range: std::out_of_range naming "type".
    static std::vector<std::string> MimeTypes(DocumentPickerType type);
    static void PickDocument(DocumentPickerType type, FilesCallback onFilesSelected, ErrorCallback onError,
                             bool allowMultiple = true);
    // Forgets the pending pick; its answer reaches nobody.
    static void Cancel();
    static void SuccessCallbackHandler(const std::string& json);
};

}  // namespace NativeDocumentPicker
