// Asset loader: JSON files -> a whole, checked StageDef, or a LoadError that names file, place and fault.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/model.hpp"

namespace stage {

class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads an asset file by its path relative to the asset folder; nullopt when there is none.
using FileReader = std::function<std::optional<std::string>(const std::string& relPath)>;

struct LoadOptions {
  // When set, every sound's file must exist in the asset folder.
  std::function<bool(const std::string& relPath)> fileExists;
  std::filesystem::path baseDir;  // prefixed to sound files in the result
};

// Loads "stage.json" (or mainFile) and the files it includes.
StageDef loadStage(const FileReader& read, const std::string& mainFile = "stage.json", const LoadOptions& opts = {});

// Loads from a folder on disk.
StageDef loadStageDir(const std::filesystem::path& dir);

// For tests: every file in memory.
StageDef loadStageFiles(const std::map<std::string, std::string>& files, const std::string& mainFile = "stage.json");

// A relative path inside the asset folder: no root, no "..", no backslashes.
bool isSafeRelativePath(const std::string& p);

}  // namespace stage
