#pragma once
// Writes a "Presets" fragment for the head builder's face-options file: one entry per face preset
// text in "<streaming assets>/tmp" (".txt" files only, not in subfolders, in name order), into
// "<streaming assets>/converted/generated.txt". A preset text, spaces removed, reads
// "name:value;name:value;...|g|baseColour|secondaryColour".

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/authoring/authoring_tool.h"

class TOOLConvertFaceTXTtoJSON : public tools::AuthoringTool {
public:
    // Empty: the streaming assets folder.
    std::filesystem::path streamingFolder;

    void Start() override { Generate(); }
    void Generate();

    // Each word's first letter upper case and the rest lower case; a word all in capitals is kept.
    static std::string TitleCase(const std::string& text);
    // The entry of one preset text, or nothing (with `error`) when a value is not a number or g not
    // a whole number.
    static std::optional<std::string> Entry(const std::string& name, const std::string& text, std::string* error);

    // The files skipped for a bad value, each with its reason.
    const std::vector<std::string>& skipped() const { return skipped_; }

    std::string typeName() const override { return "TOOLConvertFaceTXTtoJSON"; }

private:
    std::vector<std::string> skipped_;
};
