/*
 * Holds the one settings object, made on first use and changed in place through the returned
 * reference.
 */
#include "app/scenes/scene_settings.h"

namespace app {

SceneSettings& SceneSettings::Current() {
    static SceneSettings settings;
    return settings;
}

}  // namespace app
