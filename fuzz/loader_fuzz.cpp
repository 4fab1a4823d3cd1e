// The asset loader on hostile files. An input is one asset file, its path on the first line
// ("stage.json", "quiz/soal.json", ...); every other file is the real one, so includes resolve.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "engine/loader.hpp"

namespace {

std::map<std::string, std::string> realAssets() {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(HIJAIYAH_ASSETS_DIR)) {
    if (!e.is_regular_file() || e.path().extension() != ".json") continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    files[fs::relative(e.path(), HIJAIYAH_ASSETS_DIR).generic_string()] = s.str();
  }
  return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::map<std::string, std::string> real = realAssets();
  const std::string input(reinterpret_cast<const char*>(data), size);
  const auto nl = input.find('\n');
  const std::string path = nl == std::string::npos ? "stage.json" : input.substr(0, nl);
  const std::string body = nl == std::string::npos ? input : input.substr(nl + 1);
  const stage::FileReader read = [&](const std::string& rel) -> std::optional<std::string> {
    if (rel == path) return body;
    const auto it = real.find(rel);
    if (it == real.end()) return std::nullopt;
    return it->second;
  };
  try {
    stage::loadStage(read);
  } catch (const stage::LoadError&) {
    // The one way a bad file may end: a LoadError naming it.
  }
  return 0;
}
