/*
 * Turns a main JSON file and its includes into one StageDef, or throws LoadError. The work has two
 * passes: loadFile reads the files depth first and keeps symbols, placements and sounds raw, with
 * names as text and a Place for messages; resolve then swaps names for indices, fills the defaults
 * that depend on them and checks the whole. So symbol and sound names may point forwards and
 * across files, while "like" needs its base read earlier. The main file's scenes come first,
 * because main timeline placements are checked against them while being read.
 */
#include "platform/loader.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <nlohmann/json.hpp>

namespace stage {

namespace {

using Json = nlohmann::ordered_json;  // file order: "like" names a symbol written earlier

// Also keeps frame arithmetic well inside int: a start plus a count stays near 2,000,000 at most.
constexpr int kMaxFrames = 1'000'000;
constexpr int kMaxSymbolFrames = 100'000;
constexpr int kMaxPlacements = 200'000;
// The main file is depth 0, so eight nested levels of includes load and a ninth fails.
constexpr int kMaxIncludeDepth = 8;
// Positions may run from minus this to this, sizes from 0 to this.
constexpr double kMaxCoord = 1e6;

// Where in which file a value stands, for messages.
struct Place {
  // Not owned: points into Loader::fileNames_, so a Place must not outlive its Loader.
  const std::string* file;
  std::string pointer;
  // Steps chain: top.at("symbols").at("ball").at("size") stands for /symbols/ball/size. List
  // entries count from 0.
  Place at(const std::string& key) const { return {file, pointer + "/" + key}; }
  Place at(std::size_t i) const { return {file, pointer + "/" + std::to_string(i)}; }
  // Never returns, so code after a failed check may rely on the checked condition without an else.
  [[noreturn]] void fail(const std::string& fault) const {
    throw LoadError(*file + ": " + (pointer.empty() ? "/" : pointer) + ": " + fault);
  }
};

std::string lineColumn(const std::string& text, std::size_t byte) {
  std::size_t line = 1, col = 1;
  for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

// A misspelt key is reported instead of being silently ignored. Passing also proves that j is an
// object, which callers rely on before they use contains and [].
void onlyKeys(const Json& j, const Place& at, std::initializer_list<const char*> keys) {
  if (!j.is_object()) at.fail("must be an object");
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; }))
      at.at(it.key()).fail("unknown key \"" + it.key() + "\"");
  }
}

// Accepts whole numbers written as floats too: 24 and 24.0 both pass, 24.5 fails.
int getInt(const Json& j, const Place& at, int lo, int hi) {
  if (!j.is_number_integer() && !(j.is_number_float() && std::floor(j.get<double>()) == j.get<double>()))
    at.fail("must be a whole number");
  // The range is checked on the double, before the cast, because casting a value outside int's
  // range is undefined.
  const double v = j.get<double>();
  if (v < lo || v > hi) at.fail("must be from " + std::to_string(lo) + " to " + std::to_string(hi));
  return static_cast<int>(v);
}

double getNum(const Json& j, const Place& at, double lo, double hi) {
  if (!j.is_number()) at.fail("must be a number");
  const double v = j.get<double>();
  if (!std::isfinite(v) || v < lo || v > hi) at.fail("must be a number from " + std::to_string(lo) + " to " + std::to_string(hi));
  return v;
}

std::string getName(const Json& j, const Place& at) {
  if (!j.is_string()) at.fail("must be a text");
  auto s = j.get<std::string>();
  if (s.empty() || s.size() > 128) at.fail("must be a name of 1 to 128 characters");
  return s;
}

bool getBool(const Json& j, const Place& at) {
  if (!j.is_boolean()) at.fail("must be true or false");
  return j.get<bool>();
}

// The lower bound is the caller's, -kMaxCoord for positions and 0 for sizes; the upper is
// kMaxCoord for both. The results are narrowed to float after the check.
std::pair<float, float> getPair(const Json& j, const Place& at, double lo) {
  if (!j.is_array() || j.size() != 2) at.fail("must be a pair of numbers");
  return {static_cast<float>(getNum(j[0], at.at(0), lo, kMaxCoord)),
          static_cast<float>(getNum(j[1], at.at(1), lo, kMaxCoord))};
}

// True for "stop", false for "loop"; any other value fails rather than falling back to a default.
bool endStops(const Json& j, const Place& at) {
  if (!j.is_string()) at.fail("must be \"loop\" or \"stop\"");
  const auto s = j.get<std::string>();
  if (s == "stop") return true;
  if (s != "loop") at.fail("must be \"loop\" or \"stop\"");
  return false;
}

// Labels as {"name": frame}; frames as the caller counts them, checked against [lo, hi].
std::vector<LabelDef> getLabels(const Json& j, const Place& at, int lo, int hi, const std::string& where) {
  if (!j.is_object()) at.fail("must be an object of label names and frames");
  std::vector<LabelDef> out;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const Place p = at.at(it.key());
    if (it.key().empty()) p.fail("a label needs a name");
    if (!it.value().is_number()) p.fail("must be a frame number");
    const double v = it.value().get<double>();
    // Scenes pass global frames and symbols pass 1 to their frame count, so a label in a scene
    // that starts on frame 11 is written as 11 or later, not as 1.
    if (std::floor(v) != v || v < lo || v > hi)
      p.fail("label \"" + it.key() + "\" is on no frame of " + where + " (frames " + std::to_string(lo) + " to " +
             std::to_string(hi) + ")");
    out.push_back({it.key(), static_cast<int>(v)});
  }
  // The file may list labels in any order. The stable sort keeps labels on the same frame in file
  // order.
  std::stable_sort(out.begin(), out.end(), [](const LabelDef& a, const LabelDef& b) { return a.frame < b.frame; });
  return out;
}

// A placement before symbol names are resolved.
struct RawPlacement {
  // Symbol and sound indices, and a size or span left out, are filled in by resolvePlacement;
  // until then the two flags tell a value left out from one that was written.
  PlacementDef def;
  std::string symbol;
  Place at;
  std::string tapSound;
  bool hasSize = false;
  bool hasFrames = false;
};

// def.children and def.sounds stay empty here; the raw lists beside it are resolved straight into
// the copy in out_.
struct RawSymbol {
  SymbolDef def;
  std::vector<RawPlacement> children;
  std::vector<std::pair<int, std::string>> sounds;
  Place at;
};

// Good for one run: the result is moved out at the end and the tables are not reset.
class Loader {
 public:
  // Both arguments are kept by reference and must live until run returns.
  Loader(const FileReader& read, const LoadOptions& opts) : read_(read), opts_(opts) {}

  StageDef run(const std::string& mainFile) {
    loadFile(mainFile, 0, true);
    if (!haveStage_) throw LoadError(mainFile + ": /: needs \"stage\" and \"scenes\"");
    resolve();
    return std::move(out_);
  }

 private:
  const FileReader& read_;
  const LoadOptions& opts_;
  StageDef out_;
  bool haveStage_ = false;
  // Each name has its own allocation, so its address holds when the vector grows during nested
  // includes.
  std::vector<std::unique_ptr<std::string>> fileNames_;  // Places point at these
  std::vector<RawSymbol> symbols_;
  // Spans all files read so far, so a symbol in an included file can build on one from the file
  // that includes it.
  std::map<std::string, Json> rawSymbols_;  // as written (after "like"), for later "like"s
  std::vector<RawPlacement> rootPlacements_;
  std::vector<std::pair<int, std::string>> rootSounds_;  // global frames
  Place scenesAt_{nullptr, "/scenes"};
  std::set<std::string> visited_;
  std::size_t placementCount_ = 0;

  void loadFile(const std::string& name, int depth, bool main) {
    fileNames_.push_back(std::make_unique<std::string>(name));
    const Place top{fileNames_.back().get(), ""};
    if (depth > kMaxIncludeDepth) top.fail("includes nest too deep");
    // The name is recorded before the file is read, so a file that includes itself, directly or
    // through others, stops here. Two files including the same third one fail here as well.
    if (!visited_.insert(name).second) top.fail("is included twice");
    auto text = read_(name);
    if (!text) top.fail("cannot be read");
    Json j;
    try {
      j = Json::parse(*text);
    } catch (const Json::parse_error& e) {
      // The parser counts bytes from 1, lineColumn takes an offset from 0; the test keeps a count
      // of 0 from wrapping around.
      top.fail("not valid JSON at " + lineColumn(*text, e.byte == 0 ? 0 : e.byte - 1));
    }
    if (main)
      onlyKeys(j, top, {"stage", "scenes", "include", "sounds", "symbols", "placements"});
    else
      onlyKeys(j, top, {"include", "sounds", "symbols", "placements"});
    if (main) {
      if (!j.contains("stage") || !j.contains("scenes")) top.fail("needs \"stage\" and \"scenes\"");
      // Stage and scenes go before everything else: readPlacement looks up scenes by name and
      // compares frames with the timeline's length, also for placements in included files.
      readStage(j["stage"], top.at("stage"));
      readScenes(j["scenes"], top.at("scenes"));
      haveStage_ = true;
    }
    if (j.contains("sounds")) readSounds(j["sounds"], top.at("sounds"));
    if (j.contains("symbols")) readSymbols(j["symbols"], top.at("symbols"));
    if (j.contains("placements")) {
      const auto& arr = j["placements"];
      const Place at = top.at("placements");
      if (!arr.is_array()) at.fail("must be a list");
      for (std::size_t i = 0; i < arr.size(); ++i) rootPlacements_.push_back(readPlacement(arr[i], at.at(i), true));
    }
    if (j.contains("include")) {
      const auto& inc = j["include"];
      const Place at = top.at("include");
      if (!inc.is_array()) at.fail("must be a list of file names");
      // Includes come last, after this file's own symbols are stored. An included file can
      // therefore use them in "like", but this file cannot use "like" on a symbol from its
      // includes.
      for (std::size_t i = 0; i < inc.size(); ++i) {
        if (!inc[i].is_string() || !isSafeRelativePath(inc[i].get<std::string>()))
          at.at(i).fail("must be a relative path inside the asset folder");
        loadFile(inc[i].get<std::string>(), depth + 1, false);
      }
    }
  }

  // Keys left out keep the StageDef defaults. The root's size is copied from width and height, so
  // it must be set after both are read.
  void readStage(const Json& j, const Place& at) {
    onlyKeys(j, at, {"width", "height", "fps", "end"});
    if (j.contains("width")) out_.width = getInt(j["width"], at.at("width"), 1, 16384);
    if (j.contains("height")) out_.height = getInt(j["height"], at.at("height"), 1, 16384);
    if (j.contains("fps")) out_.fps = getNum(j["fps"], at.at("fps"), 1, 240);
    if (j.contains("end")) out_.root.stopAtEnd = endStops(j["end"], at.at("end"));
    out_.root.name = "root";
    out_.root.width = static_cast<float>(out_.width);
    out_.root.height = static_cast<float>(out_.height);
  }

  // Scenes are laid end to end from frame 1. With counts 10 and 5 the first covers 1 to 10, the
  // second 11 to 15, and the root gets 15 frames.
  void readScenes(const Json& j, const Place& at) {
    scenesAt_ = at;
    if (!j.is_array() || j.empty()) at.fail("must be a list of at least one scene");
    int next = 1;
    std::set<std::string> names;
    for (std::size_t i = 0; i < j.size(); ++i) {
      const Place p = at.at(i);
      const Json& s = j[i];
      onlyKeys(s, p, {"name", "first", "frames", "labels", "sounds"});
      if (!s.contains("name") || !s.contains("frames")) p.fail("a scene needs \"name\" and \"frames\"");
      SceneDef sc;
      sc.name = getName(s["name"], p.at("name"));
      if (!names.insert(sc.name).second) p.at("name").fail("scene \"" + sc.name + "\" is named twice");
      sc.count = getInt(s["frames"], p.at("frames"), 1, kMaxFrames);
      sc.first = next;
      // "first" moves nothing; it only states where the scene is expected to start and must equal
      // the next free frame, so a wrong count in an earlier scene shows up here.
      if (s.contains("first")) {
        const int first = getInt(s["first"], p.at("first"), 1, kMaxFrames);
        if (first < next)
          p.at("first").fail("scene \"" + sc.name + "\" overlaps the scene before it, which ends on frame " +
                             std::to_string(next - 1));
        if (first > next)
          p.at("first").fail("scene \"" + sc.name + "\" leaves frames " + std::to_string(next) + " to " +
                             std::to_string(first - 1) + " in no scene");
      }
      if (static_cast<long long>(sc.first) + sc.count - 1 > kMaxFrames) p.fail("the timeline is longer than 1000000 frames");
      if (s.contains("labels"))
        sc.labels = getLabels(s["labels"], p.at("labels"), sc.first, sc.last(), "scene \"" + sc.name + "\"");
      if (s.contains("sounds")) {
        // Sounds count from the scene's own frame 1, unlike labels: frame 3 in a scene that starts
        // on 11 becomes 3 + 11 - 1 = 13.
        for (auto& fs : readFrameSounds(s["sounds"], p.at("sounds"))) {
          if (fs.first > sc.count) p.at("sounds").fail("frame " + std::to_string(fs.first) + " is past the scene's end");
          rootSounds_.emplace_back(fs.first + sc.first - 1, fs.second);
        }
      }
      next = sc.last() + 1;
      out_.root.scenes.push_back(std::move(sc));
    }
    out_.root.frameCount = next - 1;
  }

  // Sound names are shared by all files, so a name defined in two of them fails as a duplicate.
  void readSounds(const Json& j, const Place& at) {
    if (!j.is_object()) at.fail("must be an object of sound names");
    for (auto it = j.begin(); it != j.end(); ++it) {
      const Place p = at.at(it.key());
      if (out_.soundByName.count(it.key())) p.fail("sound \"" + it.key() + "\" is defined twice");
      onlyKeys(it.value(), p, {"file", "ms"});
      SoundDef s;
      s.name = it.key();
      if (it.value().contains("file")) {
        const auto& f = it.value()["file"];
        if (!f.is_string() || !isSafeRelativePath(f.get<std::string>()))
          p.at("file").fail("must be a relative path inside the asset folder");
        s.file = f.get<std::string>();
        // Must test the path as written, before baseDir is put in front. loadStageDir's check adds
        // the folder itself, so with the folder "assets" a path already joined would be sought
        // under assets/assets.
        if (opts_.fileExists && !opts_.fileExists(s.file)) p.at("file").fail("file \"" + s.file + "\" does not exist");
        if (!opts_.baseDir.empty()) s.file = (opts_.baseDir / s.file).string();
      }
      if (it.value().contains("ms")) s.durationMs = getInt(it.value()["ms"], p.at("ms"), 0, 3'600'000);
      // The size before push_back is the index the new sound is about to get; swapping the two
      // lines would make every index one too high.
      out_.soundByName.emplace(s.name, static_cast<int>(out_.sounds.size()));
      out_.sounds.push_back(std::move(s));
    }
  }

  void readSymbols(const Json& j, const Place& at) {
    if (!j.is_object()) at.fail("must be an object of symbol names");
    for (auto it = j.begin(); it != j.end(); ++it) {
      const Place p = at.at(it.key());
      // "like": start from a symbol defined before this one and replace the keys given here.
      Json s = it.value();
      if (s.is_object() && s.contains("like")) {
        const Place lp = p.at("like");
        const std::string base = s["like"].is_string() ? s["like"].get<std::string>() : "";
        auto b = rawSymbols_.find(base);
        if (b == rawSymbols_.end()) lp.fail("\"" + base + "\" is not a symbol defined before this one");
        // Keys are replaced whole, not merged deeper: if the base has three children and this
        // symbol lists one, the result has one. Keys not given here keep the base's values.
        Json merged = b->second;
        for (auto k = s.begin(); k != s.end(); ++k)
          if (k.key() != "like") merged[k.key()] = k.value();
        s = std::move(merged);
      }
      onlyKeys(s, p, {"size", "frames", "end", "labels", "children", "sounds", "look"});
      // Stored after the merge and without "like", so a symbol built on this one finds every
      // inherited key in a single lookup.
      rawSymbols_[it.key()] = s;
      // rawSymbols_ has just been given this name, so only symbols_ can still tell whether it was
      // defined before.
      if (std::any_of(symbols_.begin(), symbols_.end(), [&](const RawSymbol& r) { return r.def.name == it.key(); }))
        p.fail("symbol \"" + it.key() + "\" is defined twice");
      RawSymbol r{{}, {}, {}, p};
      r.def.name = it.key();
      if (s.contains("size")) {
        // getPair lets 0 through, hence the second check, which also catches a tiny number that
        // became 0 as a float. A placement's size, in contrast, may be 0.
        auto [w, h] = getPair(s["size"], p.at("size"), 0);
        if (w <= 0 || h <= 0) p.at("size").fail("width and height must be above 0");
        r.def.width = w;
        r.def.height = h;
      }
      if (s.contains("frames")) r.def.frameCount = getInt(s["frames"], p.at("frames"), 1, kMaxSymbolFrames);
      if (s.contains("end")) r.def.stopAtEnd = endStops(s["end"], p.at("end"));
      // A symbol's labels live in one unnamed scene that covers all its frames, the same shape the
      // root uses. The frame count must be read before this point, as it limits the labels.
      SceneDef own;
      own.count = r.def.frameCount;
      if (s.contains("labels")) own.labels = getLabels(s["labels"], p.at("labels"), 1, own.count, "symbol \"" + r.def.name + "\"");
      r.def.scenes.push_back(std::move(own));
      if (s.contains("children")) {
        const auto& kids = s["children"];
        if (!kids.is_array()) p.at("children").fail("must be a list");
        for (std::size_t i = 0; i < kids.size(); ++i) r.children.push_back(readPlacement(kids[i], p.at("children").at(i), false));
      }
      if (s.contains("sounds")) r.sounds = readFrameSounds(s["sounds"], p.at("sounds"));
      symbols_.push_back(std::move(r));
    }
  }

  // Frames are held only to the general limit here, because the owner's length is not passed in;
  // readScenes and frameSounds compare them with it later.
  std::vector<std::pair<int, std::string>> readFrameSounds(const Json& j, const Place& at) {
    if (!j.is_array()) at.fail("must be a list of {\"frame\", \"sound\"}");
    std::vector<std::pair<int, std::string>> out;
    for (std::size_t i = 0; i < j.size(); ++i) {
      const Place p = at.at(i);
      onlyKeys(j[i], p, {"frame", "sound"});
      if (!j[i].contains("frame") || !j[i].contains("sound")) p.fail("needs \"frame\" and \"sound\"");
      out.emplace_back(getInt(j[i]["frame"], p.at("frame"), 1, kMaxFrames), getName(j[i]["sound"], p.at("sound")));
    }
    return out;
  }

  // root tells the main timeline from a symbol's children: only there is "scene" allowed, and
  // there "frames" is required.
  RawPlacement readPlacement(const Json& j, const Place& at, bool root) {
    // Counts over all files, and children taken over through "like" count again for each symbol
    // that inherits them.
    if (++placementCount_ > kMaxPlacements) at.fail("more than 200000 placements");
    if (root)
      onlyKeys(j, at, {"name", "kind", "symbol", "frames", "scene", "at", "size", "depth", "tap", "text", "params", "keys", "tapSound"});
    else
      onlyKeys(j, at, {"name", "kind", "symbol", "frames", "at", "size", "depth", "tap", "text", "params", "keys", "tapSound"});
    RawPlacement r{{}, {}, at};
    if (!j.contains("name") || !j.contains("symbol")) at.fail("a placement needs \"name\" and \"symbol\"");
    r.def.name = getName(j["name"], at.at("name"));
    r.symbol = getName(j["symbol"], at.at("symbol"));
    if (j.contains("kind")) {
      const auto k = j["kind"].is_string() ? j["kind"].get<std::string>() : "";
      if (k == "Clip")
        r.def.kind = ObjectKind::Clip;
      else if (k == "Button")
        r.def.kind = ObjectKind::Button;
      else if (k == "TextLabel")
        r.def.kind = ObjectKind::TextLabel;
      else
        at.at("kind").fail("must be \"Clip\", \"Button\" or \"TextLabel\"");
    }
    if (j.contains("frames")) {
      r.hasFrames = true;
      const auto& f = j["frames"];
      const Place p = at.at("frames");
      if (f.is_array()) {
        if (f.size() != 2) p.fail("must be a frame or a pair [first, last]");
        r.def.first = getInt(f[0], p.at(0), 1, kMaxFrames);
        r.def.last = getInt(f[1], p.at(1), 1, kMaxFrames);
      } else {
        // A single number places the object on that one frame, the same as a pair with equal ends.
        r.def.first = r.def.last = getInt(f, p, 1, kMaxFrames);
      }
      if (r.def.last < r.def.first) p.fail("the last frame comes before the first");
    } else if (root) {
      at.fail("a placement on the main timeline needs \"frames\"");
    }
    if (j.contains("scene")) {
      const std::string scene = getName(j["scene"], at.at("scene"));
      const SceneDef* sc = nullptr;
      for (const auto& s : out_.root.scenes)
        if (s.name == scene) sc = &s;
      if (sc == nullptr) at.at("scene").fail("no scene \"" + scene + "\"");
      // Compared while the frames still count from the scene's start; after the shift below they
      // are global and no longer fit the scene's count.
      if (r.def.last > sc->count)
        at.at("frames").fail("scene \"" + scene + "\" has only " + std::to_string(sc->count) + " frames");
      // From scene frames to global ones: [5, 10] in a scene that starts on frame 101 becomes 105
      // to 110.
      r.def.first += sc->first - 1;
      r.def.last += sc->first - 1;
    }
    if (root && r.def.last > out_.root.frameCount)
      at.at("frames").fail("the timeline has only " + std::to_string(out_.root.frameCount) + " frames");
    if (j.contains("at")) std::tie(r.def.x, r.def.y) = getPair(j["at"], at.at("at"), -kMaxCoord);
    if (j.contains("size")) {
      r.hasSize = true;
      std::tie(r.def.w, r.def.h) = getPair(j["size"], at.at("size"), 0);
    }
    if (j.contains("depth")) r.def.depth = getInt(j["depth"], at.at("depth"), -1'000'000, 1'000'000);
    // Depends on the kind read above: text labels ignore taps unless "tap" turns them on, the
    // other kinds take them unless it turns them off.
    r.def.tapEnabled = r.def.kind != ObjectKind::TextLabel;
    if (j.contains("tap")) r.def.tapEnabled = getBool(j["tap"], at.at("tap"));
    if (j.contains("text")) {
      if (!j["text"].is_string()) at.at("text").fail("must be a text");
      if (r.def.kind != ObjectKind::TextLabel) at.at("text").fail("only a TextLabel has a text");
      r.def.text = j["text"].get<std::string>();
    }
    if (j.contains("tapSound")) r.tapSound = getName(j["tapSound"], at.at("tapSound"));
    return r;
  }

  // Needs every symbol and sound registered already. parentFrames is the length of the timeline
  // that holds the placement, either a symbol's or the root's.
  void resolvePlacement(RawPlacement& r, int parentFrames) {
    r.def.symbol = out_.symbolIndex(r.symbol);
    if (r.def.symbol < 0) r.at.at("symbol").fail("unknown symbol \"" + r.symbol + "\"");
    if (!r.tapSound.empty()) {
      r.def.tapSound = out_.soundIndex(r.tapSound);
      if (r.def.tapSound < 0) r.at.at("tapSound").fail("unknown sound \"" + r.tapSound + "\"");
    }
    const SymbolDef& s = out_.symbols[r.def.symbol];
    // Without "frames" a child stands on all of its parent's frames. Main timeline placements
    // never take this path, since reading them demands "frames".
    if (!r.hasFrames) {
      r.def.first = 1;
      r.def.last = parentFrames;
    }
    if (r.def.last > parentFrames)
      r.at.at("frames").fail("the symbol has only " + std::to_string(parentFrames) + " frames");
    // The size defaults to that of the placed symbol, which is why it cannot be settled while
    // reading: the symbol may come later.
    if (!r.hasSize) {
      r.def.w = s.width;
      r.def.h = s.height;
    }
  }

  void resolve() {
    // Symbols first, so placements can name them; children may name any symbol.
    for (auto& r : symbols_) {
      // Symbols are copied in the order of symbols_, so an index means the same symbol in both
      // lists; the loop below depends on that.
      out_.symbolByName.emplace(r.def.name, static_cast<int>(out_.symbols.size()));
      out_.symbols.push_back(r.def);
    }
    for (std::size_t i = 0; i < symbols_.size(); ++i) {
      auto& r = symbols_[i];
      for (auto& c : r.children) {
        resolvePlacement(c, r.def.frameCount);
        out_.symbols[i].children.push_back(c.def);
      }
      sortByDepth(out_.symbols[i].children);
      out_.symbols[i].sounds = frameSounds(r.sounds, r.at.at("sounds"), r.def.frameCount);
    }
    // Runs once every symbol has its resolved children, as a cycle can pass through symbols in any
    // order.
    checkCycles();
    for (auto& r : rootPlacements_) {
      resolvePlacement(r, out_.root.frameCount);
      out_.root.children.push_back(r.def);
    }
    checkRootNames();
    out_.root.sounds = frameSounds(rootSounds_, scenesAt_, out_.root.frameCount);
    sortByDepth(out_.root.children);
    // Placements with the same name share one field number: names a, b, a get 0, 1, 0. The numbers
    // follow depth order because the list is sorted first.
    for (auto& p : out_.root.children) {
      auto [it, fresh] = out_.fieldByName.emplace(p.name, static_cast<int>(out_.fieldNames.size()));
      if (fresh) out_.fieldNames.push_back(p.name);
      p.field = it->second;
    }
  }

  // Swaps sound names for indices and sorts by frame. Sounds on the same frame keep the order in
  // which they were given.
  std::vector<FrameSound> frameSounds(const std::vector<std::pair<int, std::string>>& in, const Place& at, int frames) {
    std::vector<FrameSound> out;
    for (std::size_t i = 0; i < in.size(); ++i) {
      const int idx = out_.soundIndex(in[i].second);
      if (idx < 0) at.at(i).fail("unknown sound \"" + in[i].second + "\"");
      if (in[i].first > frames) at.at(i).fail("frame " + std::to_string(in[i].first) + " is past the last frame");
      out.push_back({in[i].first, idx});
    }
    std::stable_sort(out.begin(), out.end(), [](const FrameSound& a, const FrameSound& b) { return a.frame < b.frame; });
    return out;
  }

  // Lower depths come first; equal depths keep file order, which a plain sort would not promise.
  static void sortByDepth(std::vector<PlacementDef>& v) {
    std::stable_sort(v.begin(), v.end(), [](const PlacementDef& a, const PlacementDef& b) { return a.depth < b.depth; });
  }

  // A symbol that contains itself, directly or not, would instantiate without end.
  void checkCycles() {
    std::vector<int> state(out_.symbols.size(), 0);  // 0 new, 1 on the path, 2 done
    // A depth-first walk that marks the symbols on the current path. If A holds B and B holds A,
    // the walk from A enters B and meets A still marked 1, which is a cycle.
    std::function<void(int)> visit = [&](int s) {
      state[s] = 1;
      for (std::size_t i = 0; i < out_.symbols[s].children.size(); ++i) {
        const int c = out_.symbols[s].children[i].symbol;
        if (state[c] == 1)
          symbols_[s].children[i].at.at("symbol").fail("symbol \"" + out_.symbols[s].name + "\" contains itself through \"" +
                                                       out_.symbols[c].name + "\"");
        if (state[c] == 0) visit(c);
      }
      // Marked done, not new: a symbol used by two parents is no cycle, and its children are not
      // walked a second time.
      state[s] = 2;
    };
    for (std::size_t s = 0; s < out_.symbols.size(); ++s)
      if (state[s] == 0) visit(static_cast<int>(s));
  }

  // One name, one object per frame: a field of the main timeline must not name two at once.
  void checkRootNames() {
    // Sorts indices rather than the placements themselves, so rootPlacements_ keeps its order and
    // each entry its Place.
    std::vector<std::size_t> order(rootPlacements_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      const auto& pa = rootPlacements_[a].def;
      const auto& pb = rootPlacements_[b].def;
      return pa.name != pb.name ? pa.name < pb.name : pa.first < pb.first;
    });
    // Neighbours are enough: with one name sorted by first frame, if no span reaches the next
    // one's start, none can reach a later one. Spans include both ends, so 1 to 10 followed by 10
    // to 20 fails, while 11 to 20 passes.
    for (std::size_t i = 1; i < order.size(); ++i) {
      const auto& a = rootPlacements_[order[i - 1]];
      const auto& b = rootPlacements_[order[i]];
      if (a.def.name == b.def.name && b.def.first <= a.def.last)
        b.at.at("frames").fail("\"" + b.def.name + "\" is already placed on frame " + std::to_string(b.def.first) + " (" +
                               *a.at.file + ": " + a.at.pointer + ")");
    }
  }
};

}  // namespace

// Judges the text only and never looks at the disk. Colons and backslashes are refused on every
// platform, so drive letters and Windows separators do not pass either.
bool isSafeRelativePath(const std::string& p) {
  if (p.empty() || p.size() > 512 || p.front() == '/' || p.find('\\') != std::string::npos ||
      p.find(':') != std::string::npos)
    return false;
  std::stringstream ss(p);
  std::string part;
  while (std::getline(ss, part, '/'))
    if (part.empty() || part == "." || part == "..") return false;
  // getline yields no empty last part for "a/", so the loop misses a closing slash and it is
  // tested here.
  return p.back() != '/';
}

// The Loader lives only for this call, so read and opts need to last no longer than that.
StageDef loadStage(const FileReader& read, const std::string& mainFile, const LoadOptions& opts) {
  Loader l(read, opts);
  return l.run(mainFile);
}

StageDef loadStageDir(const std::filesystem::path& dir) {
  // A file that cannot be opened gives nullopt, which loadFile reports under the file's name. Both
  // lambdas hold dir by reference and are used only before this function returns.
  FileReader read = [&](const std::string& rel) -> std::optional<std::string> {
    std::ifstream in(dir / rel, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
  };
  LoadOptions opts;
  opts.baseDir = dir;
  opts.fileExists = [&](const std::string& rel) { return std::filesystem::is_regular_file(dir / rel); };
  return loadStage(read, "stage.json", opts);
}

// Loads from memory, keyed by the same relative names that "include" uses; the options stay at
// their defaults.
StageDef loadStageFiles(const std::map<std::string, std::string>& files, const std::string& mainFile) {
  FileReader read = [&](const std::string& rel) -> std::optional<std::string> {
    auto it = files.find(rel);
    if (it == files.end()) return std::nullopt;
    return it->second;
  };
  return loadStage(read, mainFile, {});
}

}  // namespace stage
