/*
 * Turns the text of a scenario script into a list of checked, typed steps; nothing is carried out
 * here. ParseScenario cuts the text into lines, splits a line at its first blank into a verb and
 * an argument, and looks the verb up in a fixed set. ReadArgument then tests the argument against
 * that verb's rules and fills the typed fields, answering with an empty string or with the reason
 * for refusal. The first refusal ends the parse with its line number, and the caller's Scenario is
 * written only once the whole script has passed.
 */
#include "app/scenario/scenario.h"

#include <cmath>
#include <optional>
#include <set>
#include <vector>

#include "app/numbers.h"
#include "app/scenario/scenario_android.h"

namespace app {
namespace {
// Returns a view into the same characters, so the result lives only as long as the text passed in.
// Dropping '\r' lets scripts with Windows line ends parse; text made of blanks alone becomes
// empty.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Every word of the text as a finite number within the gesture limit, or none.
std::optional<std::vector<float>> Numbers(std::string_view text) {
    std::vector<float> out;
    // Expects trimmed text, since a leading blank would make the first word empty. Empty text
    // gives an empty list rather than none, so callers must test the count as well.
    while (!text.empty()) {
        size_t space = text.find_first_of(" \t");
        auto value = ParseFinite(text.substr(0, space));
        // The limit is tested before the value is narrowed to float. One bad word refuses the
        // whole list.
        if (!value || std::abs(*value) > kScenarioMostGesture) return std::nullopt;
        out.push_back(static_cast<float>(*value));
        // Trimming the remainder lets several blanks stand between two words and keeps the next
        // word from being empty.
        text = space == std::string_view::npos ? std::string_view() : Trim(text.substr(space));
    }
    return out;
}

// kScenarioLeastSeconds and kScenarioMostSeconds, as a person reads them.
constexpr const char* kSecondsRange = "0 or 0.001 to 86400 seconds";

// Reads the step's argument into its typed fields; the reason when it does not fit the verb.
std::string ReadArgument(ScenarioStep& step) {
    const std::string& verb = step.verb;
    // This view and the verb reference point into the step itself, so step.verb and step.argument
    // must stay unchanged while the branches below run; results go into the other fields.
    std::string_view argument = step.argument;
    // Shared by the waits and the GIF verbs: stores the seconds and returns "", or returns the
    // reason. The second parameter is the text put before the range, so wait-for's message reads
    // "wait-for needs an object path and 0 or 0.001 to 86400 seconds, not 'x'".
    auto seconds = [&](std::string_view text, const std::string& what) -> std::string {
        auto value = ParseSeconds(text, kScenarioLeastSeconds, kScenarioMostSeconds);
        if (!value) return verb + " needs " + what + kSecondsRange + ", not '" + std::string(text) + "'";
        step.seconds = *value;
        return "";
    };
    if (verb == "wait-frames") {
        auto frames = ParseWhole(argument);
        if (!frames || *frames < 0 || *frames > kScenarioMostFrames)
            return "wait-frames needs a whole number of frames from 0 to " + std::to_string(kScenarioMostFrames) +
                   ", not '" + step.argument + "'";
        step.frames = *frames;
        return "";
    }
    if (verb == "wait-seconds" || verb == "wait-shared" || verb == "wait-idle" || verb == "gif-save")
        return seconds(argument, "");
    if (verb == "gif-record") return seconds(argument, "a length of ");
    if (verb == "wait-for" || verb == "wait-gone" || verb == "wait-still" || verb == "wait-file") {
        const std::string what = verb == "wait-file" ? "a file path" : "an object path";
        // Splitting at the last blank lets the path contain blanks: "Canvas/My Panel 10" gives the
        // path "Canvas/My Panel" and 10 seconds.
        size_t last = argument.find_last_of(" \t");
        if (last == std::string_view::npos) return verb + " needs " + what + " and a number of seconds";
        step.path = std::string(Trim(argument.substr(0, last)));
        return seconds(argument.substr(last + 1), what + " and ");
    }
    if (verb == "wait-stored") {
        size_t last = argument.find_last_of(" \t");
        // With no blank there is no id, so the return below comes before last + 1 is used on npos.
        auto id = last == std::string_view::npos ? std::nullopt : ParseWhole(Trim(argument.substr(0, last)));
        if (!id || *id < 0) return "wait-stored needs an item id and a number of seconds, not '" + step.argument + "'";
        step.id = *id;
        return seconds(argument.substr(last + 1), "an item id and ");
    }
    if (verb == "touch") {
        auto numbers = Numbers(argument);
        if (!numbers || numbers->size() != 2) return "touch needs x y screen pixels, not '" + step.argument + "'";
        // Tells a screen position from a widget path; the path stays empty for such a step.
        step.atScreen = true;
        step.x = (*numbers)[0];
        step.y = (*numbers)[1];
        return "";
    }
    if (verb == "head-touch") {
        auto numbers = Numbers(argument);
        // The count is tested first, so the indexing after it stays within the list.
        if (!numbers || numbers->size() != 2 || (*numbers)[0] < 0 || (*numbers)[0] > 1 || (*numbers)[1] < 0 ||
            (*numbers)[1] > 1)
            return "head-touch needs texture coordinates u v from 0 to 1, not '" + step.argument + "'";
        step.x = (*numbers)[0];
        step.y = (*numbers)[1];
        return "";
    }
    if (verb == "head-drag") {
        auto numbers = Numbers(argument);
        if (!numbers || numbers->size() != 5)
            return "head-drag needs u0 v0 u1 v1 and a number of frames, not '" + step.argument + "'";
        for (int i = 0; i < 4; ++i)
            if ((*numbers)[i] < 0 || (*numbers)[i] > 1)
                return "head-drag needs texture coordinates from 0 to 1, not '" + step.argument + "'";
        const double frames = (*numbers)[4];
        // Numbers yields floats, so a count such as 2.5 has to be refused here; the cast to a
        // whole number further down then loses nothing.
        if (frames != std::floor(frames) || frames < 1 || frames > 600)
            return "head-drag needs 1 to 600 frames, not '" + step.argument + "'";
        step.x = (*numbers)[0];
        step.y = (*numbers)[1];
        step.a = (*numbers)[2];
        step.b = (*numbers)[3];
        step.frames = static_cast<long long>(frames);
        return "";
    }
    if (verb == "drag" || verb == "pinch" || verb == "twist") {
        // Five plain numbers select the screen form: "drag 180 300 340 300 10" gives x 180, y 300,
        // a 340, b 300 and 10 frames. "Canvas/Item 200 0" fails on its first word and goes on to
        // the widget form.
        if (auto numbers = Numbers(argument); numbers && numbers->size() == 5) {
            const double frames = (*numbers)[4];
            if (frames != std::floor(frames) || frames < 1 || frames > 600)
                return verb + " needs 1 to 600 frames, not '" + std::string(argument.substr(argument.find_last_of(" \t") + 1)) + "'";
            step.atScreen = true;
            step.x = (*numbers)[0];
            step.y = (*numbers)[1];
            step.a = (*numbers)[2];
            step.b = (*numbers)[3];
            step.frames = static_cast<long long>(frames);
            return "";
        }
        // The widget path, then the numbers: drag takes two, the others one.
        const int count = verb == "drag" ? 2 : 1;
        const char* what = verb == "drag" ? "a widget path and x y pixels"
                           : verb == "pinch" ? "a widget path and pixels"
                                             : "a widget path and degrees";
        std::string_view rest = argument;
        float values[2] = {0, 0};
        // Reads the numbers from the right, so that what remains is the path, blanks included. For
        // "drag Canvas/My Item 200 0" the first pass puts 0 in values[1], the second puts 200 in
        // values[0], and "Canvas/My Item" is left. Pinch and twist make one pass, and their y
        // stays 0.
        for (int i = count - 1; i >= 0; --i) {
            size_t last = rest.find_last_of(" \t");
            if (last == std::string_view::npos) return verb + " needs " + what;
            auto value = ParseFinite(rest.substr(last + 1));
            if (!value || std::abs(*value) > kScenarioMostGesture)
                return verb + " needs " + what + " (at most 100000), not '" + std::string(rest.substr(last + 1)) + "'";
            values[i] = static_cast<float>(*value);
            rest = Trim(rest.substr(0, last));
        }
        if (rest.empty()) return verb + " needs " + what;
        step.path = std::string(rest);
        step.x = values[0];
        step.y = values[1];
        return "";
    }
    if (verb == "slide") {
        const size_t last = argument.find_last_of(" \t");
        const auto value = last == std::string_view::npos ? std::nullopt : ParseFinite(argument.substr(last + 1));
        if (!value || last == 0) return "slide needs a slider path and a finite value";
        step.path = std::string(Trim(argument.substr(0, last)));
        step.x = static_cast<float>(*value);
        return "";
    }
    if (verb == "crop") {
        float values[4];
        std::string_view rest = argument;
        for (int i = 0; i < 4; ++i) {
            size_t space = rest.find_first_of(" \t");
            std::string_view word = rest.substr(0, space);
            auto value = ParseFinite(word);
            bool side = i >= 2;
            // The first two numbers are the corner and may be negative; the last two are sides and
            // must be at least 1. With fewer than four numbers the word is empty and the step is
            // refused.
            if (word.empty() || !value || (side && (*value < 1 || *value > kScenarioMostCropSide)) ||
                (!side && std::abs(*value) > kScenarioMostCropSide))
                return "crop needs x y width height in pixels (sides 1 to 16384), not '" + step.argument + "'";
            values[i] = static_cast<float>(*value);
            rest = space == std::string_view::npos ? std::string_view() : Trim(rest.substr(space));
        }
        // Text left after the fourth number means there were too many.
        if (!rest.empty()) return "crop takes four numbers, not '" + step.argument + "'";
        step.x = values[0];
        step.y = values[1];
        step.width = values[2];
        step.height = values[3];
        return "";
    }
    // Verbs claimed here are judged by CheckAndroidStep alone, so a branch for one of them further
    // down would never be reached.
    if (IsAndroidVerb(verb)) return CheckAndroidStep(step);
    // Except for choose-avatar, avatar-play and choose-model, the verbs from here on store
    // nothing: their text stays in step.argument, and tap, for instance, does not copy its widget
    // path to step.path.
    if (verb == "focus" && argument != "lost" && argument != "gained") return "focus needs lost or gained";
    // Only whether the word is known matters here; the orientation itself is not kept in the step.
    if (verb == "orientation" && !ParseOrientation(argument))
        return "orientation needs portrait, landscape-left, landscape-right or portrait-upside-down";
    if (verb == "type" && argument.empty()) return "type needs the text to type";
    if (verb == "gif-sticker" && (argument.empty() || argument.find_first_of(" \t") != std::string_view::npos))
        return "gif-sticker needs one address";
    if (verb == "back" || verb == "release" || verb == "quit" || verb == "submit" || verb == "keyboard-submit" ||
        verb == "keyboard-cancel" || verb == "crop-cancel")
        return argument.empty() ? "" : verb + " takes no argument";
    if ((verb == "tap" || verb == "press" || verb == "scroll-to") && argument.empty()) return verb + " needs a widget path";
    if (verb == "open-camera" && argument != "front" && argument != "rear" && argument != "ar")
        return "open-camera needs front, rear or ar";
    if (verb == "choose-avatar") {
        const size_t space = argument.find_first_of(" \t");
        const std::string_view kind = argument.substr(0, space);
        const std::string_view id = space == std::string_view::npos ? std::string_view() : Trim(argument.substr(space));
        if ((kind != "body" && kind != "head" && kind != "animation") || id.empty() ||
            id.find_first_of(" \t") != std::string_view::npos)
            return "choose-avatar needs body, head or animation and one content id, not '" + step.argument + "'";
        // The kind travels in path and the id stays text: "body 9101" gives path "body" and
        // content "9101".
        step.path = std::string(kind);
        step.content = std::string(id);
        return "";
    }
    if (verb == "avatar-play") {
        const size_t space = argument.find_first_of(" \t");
        auto body = space == std::string_view::npos ? std::nullopt : ParseWhole(argument.substr(0, space));
        // The animation is parsed only when the body was, which also means a blank was found;
        // substr would throw on npos.
        auto animation = body ? ParseWhole(Trim(argument.substr(space))) : std::nullopt;
        if (!body || *body < 0 || !animation || *animation < -1)
            return "avatar-play needs a body id and an animation id (-1: idle), not '" + step.argument + "'";
        step.id = *body;
        step.animationId = *animation;
        return "";
    }
    if (verb == "choose-model") {
        auto id = ParseWhole(argument);
        if (!id || *id < 0) return "choose-model needs a model id, a whole number from 0 to 2^63 - 1, not '" + step.argument + "'";
        step.id = *id;
        return "";
    }
    if (verb == "mask" && argument.empty()) return "mask needs a mask name";
    if (verb == "choose" && (argument.empty() || argument.find_first_of(" \t") != std::string_view::npos))
        return "choose needs one content id";
    if (verb == "filter" && (argument.empty() || argument.find_first_of(" \t") != std::string_view::npos))
        return "filter needs one filter name";
    if (verb == "side-panel" && argument != "models" && argument != "masks" && argument != "avatars")
        return "side-panel needs models, masks or avatars";
    if (verb == "open-link" && (argument.empty() || argument.find_first_of(" \t") != std::string_view::npos))
        return "open-link needs one link";
    // The name becomes part of the screenshot's file path, so slashes and a leading dot, as in
    // "..", are refused to keep it a plain file name.
    if (verb == "check-interface" &&
        (argument.empty() || argument.find_first_of(" \t/\\") != std::string_view::npos || argument.front() == '.'))
        return "check-interface needs one name for its screenshot (no spaces or slashes)";
    // Tests only that there is a space; the camera name and the file are not separated here.
    if ((verb == "screenshot" || verb == "screenshot-ui") && argument.find(' ') == std::string_view::npos)
        return verb + " needs a camera name and a file";
    // log has no branch of its own, so its text may be anything, even empty. A verb added to
    // ParseScenario's set without a branch above would likewise be accepted with any argument.
    return "";
}
}  // namespace

// Matches the whole word exactly, in lower case; anything else gives no value.
std::optional<engine::DeviceOrientation> ParseOrientation(std::string_view word) {
    using O = engine::DeviceOrientation;
    if (word == "portrait") return O::Portrait;
    if (word == "landscape-left") return O::LandscapeLeft;
    if (word == "landscape-right") return O::LandscapeRight;
    if (word == "portrait-upside-down") return O::PortraitUpsideDown;
    return std::nullopt;
}

bool ParseScenario(std::string_view text, Scenario& out, std::string* error) {
    // A new verb must be listed here as well as handled in ReadArgument, or its lines are refused
    // as unknown steps.
    static const std::set<std::string, std::less<>> verbs = {"wait-frames", "wait-seconds", "tap", "back", "log", "quit",
                                                                 "open-camera", "mask", "choose", "filter", "screenshot",
                                                                 "press", "release", "wait-for", "wait-gone", "wait-still", "wait-file",
                                                                 "wait-idle", "wait-shared", "wait-stored",
                                                                 "type", "submit", "focus", "keyboard-submit",
                                                                 "keyboard-cancel", "drag", "pinch", "twist", "touch",
                                                                 "crop", "crop-cancel", "choose-model", "gif-sticker",
                                                                 "gif-record", "gif-save", "orientation",
                                                                 "intent", "deep-link", "pick", "permission", "pick-documents", "pick-documents-error",
                                                                  "side-panel", "open-link", "screenshot-ui", "head-drag", "head-touch",
                                                                  "check-interface", "avatar-play", "choose-avatar", "slide", "scroll-to"};
    // Steps are gathered here and moved to out at the end, so a refused script leaves the caller's
    // Scenario as it was.
    Scenario parsed;
    int lineNumber = 0;
    size_t pos = 0;
    // The last line needs no newline: end becomes the text's size and pos goes one past it, which
    // stops the loop. Empty text makes one pass over an empty line and succeeds with no steps.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = Trim(text.substr(pos, end - pos));
        pos = end + 1;
        // Counted before blank and comment lines are skipped, so the number matches the line in
        // the script. A '#' later in a line is part of the argument.
        ++lineNumber;
        if (line.empty() || line.front() == '#') continue;
        size_t space = line.find_first_of(" \t");
        ScenarioStep step;
        step.verb = std::string(line.substr(0, space));
        // ReadArgument relies on this trimming: a blank it finds in the argument has a word on
        // both sides.
        step.argument = space == std::string_view::npos ? std::string() : std::string(Trim(line.substr(space)));
        step.line = lineNumber;
        std::string why = verbs.count(step.verb) ? ReadArgument(step) : "unknown step '" + step.verb + "'";
        if (!why.empty()) {
            // The caller may pass null for error and still learn of the failure from the result.
            if (error) *error = "scenario line " + std::to_string(lineNumber) + ": " + why;
            return false;
        }
        parsed.steps.push_back(std::move(step));
    }
    out = std::move(parsed);
    return true;
}

}  // namespace app
