/*
 * Converts face preset texts into one JSON fragment. Generate reads each text file, Entry checks
 * and reshapes its contents, and the accepted entries are joined and written in one go. A file
 * that cannot be read or parsed is recorded with its reason and left out, without stopping the
 * others. Failure to find the source folder path or to write the result ends the run through Fail.
 */
#include "tools/generators/tool_convert_face_txt_to_json.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/data/file_listing.h"
#include "engine/data/files.h"
#include "engine/data/json.h"
#include "engine/data/paths.h"

namespace {

// Empty pieces are kept, so fields hold their positions: "a||b" gives "a", "" and "b", and an
// empty text gives one empty piece.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

// The text as a JSON string, quotes included.
std::string Quoted(const std::string& text) { return engine::json::ToJson(text); }

// The whole text has to be consumed, so "1.5x" is refused, as is an empty text. Infinity and NaN
// are refused because JSON has no way to write them.
bool IsNumber(const std::string& text) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

// "2.0" is refused because reading stops at the point, and a number too large for long is refused
// through `ec`.
bool IsWholeNumber(const std::string& text) {
    long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string TOOLConvertFaceTXTtoJSON::TitleCase(const std::string& text) {
    std::string out;
    const auto words = Split(text, ' ');
    for (size_t w = 0; w < words.size(); ++w) {
        const std::string& word = words[w];
        if (w) out += ' ';
        // True when a word has no lower-case letter, so "3D" and the empty words between double
        // spaces also stay as they are. "big NOSE" becomes "Big NOSE", while "mcCoy" becomes
        // "Mccoy".
        const bool capitals = std::none_of(word.begin(), word.end(), [](unsigned char c) { return std::islower(c); });
        std::string shaped = word;
        if (!capitals)
            for (size_t i = 0; i < shaped.size(); ++i)
                shaped[i] = static_cast<char>(i == 0 ? std::toupper(static_cast<unsigned char>(shaped[i]))
                                                     : std::tolower(static_cast<unsigned char>(shaped[i])));
        out += shaped;
    }
    return out;
}

// For example, "jaw:0.5;brow:1;|3|red|blue" gives blendshapes "jaw" and "brow", values 0.5 and 1,
// g 3 and the two colours. `error` may be null; it is set only on refusal.
std::optional<std::string> TOOLConvertFaceTXTtoJSON::Entry(const std::string& name, const std::string& raw,
                                                           std::string* error) {
    std::string text = raw;
    // Spaces go, and line breaks too (a text file's last line ends with one).
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\n' || c == '\r'; }),
               text.end());
    auto fields = Split(text, '|');
    // Padding to four fields makes the indexes below valid for short texts. A missing g becomes
    // empty and is refused, whereas missing colours become empty strings; fields after the fourth
    // are ignored.
    fields.resize(std::max<size_t>(fields.size(), 4));
    std::vector<std::string> names, values;
    for (const auto& item : Split(fields[0], ';')) {
        const auto colon = item.find(':');
        // Skips the empty piece left by a closing ";" and any other item without a colon.
        if (colon == std::string::npos) continue;
        names.push_back(item.substr(0, colon));
        values.push_back(item.substr(colon + 1));
        if (!IsNumber(values.back())) {
            if (error) *error = "the value of \"" + names.back() + "\" is not a number: \"" + values.back() + "\"";
            return std::nullopt;
        }
    }
    if (!IsWholeNumber(fields[1])) {
        if (error) *error = "g is not a whole number: \"" + fields[1] + "\"";
        return std::nullopt;
    }
    // Names are quoted and escaped, but values go out exactly as written in the preset, which is
    // why they are checked as numbers first.
    auto joined = [](const std::vector<std::string>& items, bool quote) {
        std::string out;
        for (size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + (quote ? Quoted(items[i]) : items[i]);
        return out;
    };
    return "{ \"name\": " + Quoted(TitleCase(name)) + ", \n" +
           "\"blendshapes\": [" + joined(names, true) + "], \n" +
           "\"values\": [" + joined(values, false) + "], \n" +
           "\"g\" : " + fields[1] + " , \n" +
           "\"baseColor\" : " + Quoted(fields[2]) + " , \n" +
           "\"secondaryColor\" : " + Quoted(fields[3]) + " \n" + "}";
}

void TOOLConvertFaceTXTtoJSON::Generate() {
    if (done()) return;
    const std::filesystem::path streaming = streamingFolder.empty() ? engine::Paths::streamingAssetsPath() : streamingFolder;
    if (streaming.empty()) return Fail("No streaming assets folder for the presets");
    std::vector<std::string> entries;
    skipped_.clear();
    for (const auto& file : engine::files::ListFiles(streaming / "tmp")) {
        // The comparison is exact, so a file ending in ".TXT" is passed over without being listed
        // as skipped.
        if (file.extension() != ".txt") continue;
        std::string error;
        const auto text = engine::files::ReadTextFile(file, &error);
        std::optional<std::string> entry;
        // A failed read leaves `entry` empty with the read error in `error`, so both kinds of
        // failure share the branch below.
        if (text) entry = Entry(file.stem().string(), *text, &error);
        if (!entry) {
            skipped_.push_back(file.filename().string() + ": " + error);
            engine::Log::Warning("Preset " + skipped_.back() + "; skipped");
            continue;
        }
        entries.push_back(std::move(*entry));
    }
    std::string fragment = "\"Presets\": [";
    for (size_t i = 0; i < entries.size(); ++i) fragment += (i ? ", \n" : "") + entries[i];
    // The closing comma makes this a member to place inside a larger JSON object, not a document
    // by itself. With no entries it reads "Presets": [],.
    fragment += "],";
    const auto folder = streaming / "converted";
    const auto path = folder / "generated.txt";
    std::string error;
    // The folder has to exist before the write; if creating it fails, the write is not tried and
    // `error` holds the first failure.
    if (!engine::files::CreateFolders(folder, &error) || !engine::files::WriteFileAtomic(path, fragment, &error))
        return Fail("Cannot write " + path.string() + ": " + error);
    engine::Log::Info(path.string());
    Wrote(path);
    Finish();
}
