/*
 * Checks a command line against one table and then runs the chosen tool in its own engine session.
 * ParseToolCommand fills a ToolCommand and refuses what the table or CheckValue does not allow;
 * RunToolCommand relies on that result. It sets up the run folder, the log, the paths and the
 * server in that order, lets BuildToolScene make the tool, and steps the engine until the tool is
 * done or the frame limit is reached. Written paths go to `out`, problems to `err`.
 */
#include "tools/cli/tool_commands.h"

#include <stdlib.h>

#include <algorithm>

#include "backend/endpoint/backend_selector.h"
#include "backend/store/store_names.h"
#include "backend/uploads/avatar_upload.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/data/file_listing.h"
#include "engine/data/paths.h"
#include "tools/cli/tool_scenes.h"

namespace tools::cli {
namespace {

// What must exist on disk when the arguments are parsed. None covers plain words and also output
// paths, which need not exist yet.
enum class Input { None, File, Folder };

struct OptionSpec {
    const char* name;
    bool required;
    Input input;
};

struct CommandSpec {
    const char* name;
    std::vector<OptionSpec> options;
};

// A command or option added here is accepted by the parser at once, but its value rules live in
// CheckValue and its help text in Usage, neither of which reads this table. The static vector is
// built once, so iterators into it stay valid for the whole parse.
const std::vector<CommandSpec>& Commands() {
    static const std::vector<CommandSpec> kCommands = {
        {"hmdiff",
         {{"base", true, Input::File}, {"target", true, Input::File}, {"name", true, Input::None},
          {"type", true, Input::None}, {"out", false, Input::None}}},
        {"stamps", {{"data", true, Input::Folder}}},
        {"presets", {{"streaming", true, Input::Folder}}},
        {"vertex-map", {{"mesh", true, Input::File}, {"pairs", false, Input::File}, {"out", true, Input::None}}},
        {"avatar-bulk-upload",
         {{"avatars", true, Input::Folder}, {"previews", true, Input::Folder}, {"type", true, Input::None},
          {"server", true, Input::None}}},
        {"body-previews", {{"in", true, Input::Folder}, {"out", true, Input::None}}},
        {"preset-previews", {{"out", true, Input::None}}},
        {"hair-previews", {{"in", true, Input::Folder}, {"out", true, Input::None}}},
    };
    return kCommands;
}

// The value's own rule, or empty when it holds.
std::string CheckValue(const std::string& command, const std::string& option, const std::string& value) {
    if (command == "hmdiff" && option == "type" && value != "static" && value != "transfer" && value != "both")
        return "--type must be static, transfer or both, not '" + value + "'";
    if (command == "avatar-bulk-upload" && option == "type" && !ComponentNamed(value))
        return "--type must be head, body, morph, hair, makeup, full_avatar or avatar_animation, not '" + value + "'";
    // The server and name rules go by the option alone, so they also hold for another command that
    // gains such an option.
    if (option == "server") {
        std::string problem;
        if (!Backend::BackendSelector::NormalizeBaseUrl(value, &problem)) return "--server '" + value + "': " + problem;
    }
    if (option == "name") {
        // Compared with its own plain form, so a name that PlainName would alter is refused
        // instead of quietly changed.
        const auto plain = Backend::StoreNames::PlainName(value);
        if (!plain || *plain != value) return "--name must be a plain name of letters, digits, '-' and '_', not '" + value + "'";
    }
    if (command == "vertex-map" && option == "out" && std::filesystem::path(value).extension() != ".png")
        return "--out must name a .png file";
    return {};
}

std::filesystem::path NewRunFolder() {
    // mkdtemp replaces the six X characters in place and makes the folder, so the pattern must be
    // writable and is itself the result. An empty path means failure.
    std::string pattern = (std::filesystem::temp_directory_path() / "ostrel-tools-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return {};
    return pattern;
}

}  // namespace

std::optional<Backend::AvatarData::AvatarComponent> ComponentNamed(const std::string& name) {
    using Component = Backend::AvatarData::AvatarComponent;
    // Relies on the components being numbered without gaps from head, with none after the last
    // real one; none itself is not returned.
    for (int i = static_cast<int>(Component::head); i < static_cast<int>(Component::none); ++i)
        if (Backend::Avatars::AvatarUpload::ComponentName(static_cast<Component>(i)) == name)
            return static_cast<Component>(i);
    return std::nullopt;
}

// An option that was not given reads as empty. The parser refuses empty values, so the two cannot
// be confused.
std::string ToolCommand::value(const std::string& option) const {
    const auto found = values.find(option);
    return found == values.end() ? std::string() : found->second;
}

std::string Usage() {
    return "usage: ostrel-tools COMMAND [options] [--run-dir DIR]\n"
           "  hmdiff --base RIG.glb --target RIG.glb --name NAME --type static|transfer|both [--out DIR]\n"
           "      writes the head deformation set DIR/NAME.hmdiff (default DIR: the streaming assets'\n"
           "      HeadModelOffsets)\n"
           "  stamps --data DIR       writes DIR/Resources/Masks/Stamps/stamps.json from its stamp pictures\n"
           "  presets --streaming DIR writes DIR/converted/generated.txt from the face presets in DIR/tmp\n"
           "  vertex-map --mesh FACE.glb [--pairs PAIRS.json] --out CHECK.png\n"
           "      draws the face mesh with a marker on each mapped vertex (default pairs: the face masks')\n"
           "  avatar-bulk-upload --avatars DIR --previews DIR --type COMPONENT --server URL\n"
           "      packs and uploads each folder of DIR with PREVIEWS/<name>/preview.png (the bearer token:\n"
           "      OSTREL_TOKEN, else the run folder's stored token)\n"
           "  body-previews --in DIR --out DIR  writes OUT/<model>/preview.png for each body model of DIR\n"
           "  preset-previews --out DIR  writes DIR/<preset name>.png for each face preset, with the stored\n"
           "      hairstyle 100, 200 or 300 of its gender\n"
           "  hair-previews --in DIR --out DIR  writes OUT/previews/<name>/preview.png and the package\n"
           "      OUT/objects/<name>/object/<name>.glb for each GLB hairstyle of DIR\n"
           "The engine's data folders live in --run-dir (default: a new temporary folder). Prints each\n"
           "written path; exit 0, 1 when the tool fails, 2 for bad arguments.\n";
}

// On false, `command` may already hold the name and the options read so far; use it only after
// true.
bool ParseToolCommand(const std::vector<std::string>& args, ToolCommand& command, std::string* error) {
    auto fail = [&](std::string message) {
        if (error) *error = std::move(message);
        return false;
    };
    if (args.empty()) return fail("no command (ostrel-tools --help lists them)");
    const auto& commands = Commands();
    const auto form = std::find_if(commands.begin(), commands.end(), [&](const auto& c) { return args[0] == c.name; });
    if (form == commands.end()) return fail("unknown command '" + args[0] + "' (ostrel-tools --help lists them)");
    command = {args[0], {}};
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A word without the dashes gives an empty option, which matches no table entry: "--out"
        // looks up "out", while a bare "out" ends as an unknown option.
        const std::string option = arg.starts_with("--") ? arg.substr(2) : std::string();
        const auto known = std::find_if(form->options.begin(), form->options.end(),
                                        [&](const auto& o) { return option == o.name; });
        // --run-dir is accepted for every command without being listed in the table, so `known`
        // may be the end iterator from here on.
        if (known == form->options.end() && option != "run-dir")
            return fail("unknown option '" + arg + "' for " + command.name);
        if (i + 1 >= args.size() || args[i + 1].empty()) return fail(arg + " needs a value");
        if (command.values.count(option)) return fail(arg + " given twice");
        // Steps onto the value, so that the loop's own increment lands on the next option: with
        // "--in" at 1, the value is read at 2 and the loop goes on at 3.
        const std::string& value = args[++i];
        if (auto problem = CheckValue(command.name, option, value); !problem.empty()) return fail(problem);
        if (known != form->options.end()) {
            if (known->input == Input::File && !engine::files::IsFile(value))
                return fail(arg + " '" + value + "': no such file");
            if (known->input == Input::Folder && !engine::files::IsFolder(value))
                return fail(arg + " '" + value + "': no such folder");
        }
        command.values[option] = value;
    }
    for (const auto& option : form->options)
        if (option.required && !command.values.count(option.name))
            return fail(command.name + " needs --" + option.name);
    return true;
}

int RunToolCommand(const ToolCommand& command, std::ostream& out, std::ostream& err) {
    std::string error;
    std::filesystem::path run = command.value("run-dir");
    if (run.empty()) run = NewRunFolder();
    if (run.empty() || !engine::files::CreateFolders(run, &error)) {
        err << "ostrel-tools: cannot make the run folder " << run.string() << ": " << error << "\n";
        return 1;
    }
    // The whole log to the run folder, warnings and errors to the console too.
    engine::LogFile logFile;
    logFile.Open(run / "ostrel-tools.log");
    // The sink refers to logFile and err, so it must not outlive this call; Restore below puts the
    // previous one back on whichever return is taken.
    auto previous = engine::Log::SetSink([&](const engine::LogEntry& entry) {
        logFile.Append(entry);
        if (entry.level != engine::LogLevel::Info) err << engine::FormatLogLine(entry) << "\n";
    });
    engine::Log::SetEcho(false);
    struct Restore {
        engine::Log::Sink& previous;
        ~Restore() {
            engine::Log::SetSink(std::move(previous));
            engine::Log::SetEcho(true);
        }
    } restore{previous};

    // Locals are destroyed in reverse order: the engine first, then the sink is restored, then the
    // log file goes. Lines logged while the engine is destroyed therefore still reach the file.
    engine::Engine engine;
    const std::filesystem::path streaming =
        command.values.count("streaming") ? std::filesystem::path(command.value("streaming")) : std::filesystem::path(OSTREL_ASSETS_DIR);
    if (!engine::Paths::Configure(run / "persistent", run / "cache", streaming, &error)) {
        err << "ostrel-tools: " << error << "\n";
        return 1;
    }
    // The tools' data folder: --data, else the run's persistent folder.
    if (command.values.count("server") && !Backend::BackendSelector::SetServerOverride(command.value("server"), &error)) {
        err << "ostrel-tools: " << error << "\n";
        return 1;
    }
    engine::Paths::SetDataPath(command.values.count("data") ? std::filesystem::path(command.value("data"))
                                                            : run / "persistent");
    engine::Ref<AuthoringTool> tool = BuildToolScene(command, &error);
    // Each step advances the engine by a fixed sixtieth of a second, whatever the real clock says.
    // The limit keeps a tool that does not finish from hanging the program.
    int frames = 0;
    while (tool && !tool->done() && frames++ < kMostFrames) engine.Step(1.0 / 60.0);
    int code = 0;
    // The last matching reason wins, so a tool's own error replaces the frame-limit message. An
    // empty `tool` with an error already set means that BuildToolScene gave the reason.
    if (!tool && error.empty()) error = "the tool went away before it finished";
    if (tool && !tool->done()) error = "the tool did not finish within " + std::to_string(kMostFrames) + " frames";
    if (tool && tool->failed()) error = tool->error();
    if (!error.empty()) {
        err << "ostrel-tools: " << error << "\n";
        code = 1;
    } else {
        // Paths are printed only on success; what a failed batch wrote before its error stays
        // unlisted.
        for (const auto& path : tool->written()) out << path.string() << "\n";
    }
    engine.Quit();
    return code;
}

}  // namespace tools::cli
