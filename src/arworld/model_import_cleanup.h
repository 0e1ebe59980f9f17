#pragma once
// Destroys what a model import made: the model's objects and every asset it created.

namespace engine {
class GltfImport;
}

namespace ARTracking {
void DestroyImportedModel(const engine::GltfImport& import);
}
