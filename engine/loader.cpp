/*
 * Turns a main JSON file and the files it includes into one checked StageDef. Loader works in two
 * passes: loadFile reads each file into raw records that still hold names, then resolve turns
 * names into indexes, fills in defaults and keys, and sorts. Symbols and sounds can therefore be
 * used before they are defined, or from another file; \"like\" is the exception. A fault throws a
 * LoadError with the file and the path to the value, which Place builds up as the readers go
 * deeper. The functions at the end supply the files from a folder or from memory.
 */
#include "engine/loader.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace stage {

namespace {

using Json = nlohmann::ordered_json;  // file order: "like" names a symbol written earlier

constexpr int kMaxFrames = 1'000'000;
constexpr int kMaxSymbolFrames = 100'000;
constexpr int kMaxPlacements = 200'000;
constexpr int kMaxIncludeDepth = 8;
constexpr double kMaxCoord = 1e6;
constexpr std::size_t kMaxLookItems = 256;  // the renderer tells looks apart by a bit per item
constexpr std::size_t kMaxPolygonPoints = 1000;

// Where in which file a value stands, for messages.
struct Place {
  // Points at a string owned by Loader::fileNames_, so a Place is cheap to copy but must not
  // outlive the Loader.
  const std::string* file;
  std::string pointer;
  // Steps one level down, so that a message can read "stage.json: /symbols/box/frames: must be a
  // whole number".
  Place at(const std::string& key) const { return {file, pointer + "/" + key}; }
  Place at(std::size_t i) const { return {file, pointer + "/" + std::to_string(i)}; }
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

// Refuses a misspelt key instead of ignoring it, and proves that j is an object before the caller
// looks inside. Reading a missing key from a constant nlohmann value is undefined, which is why
// optional keys are tested with contains() first.
void onlyKeys(const Json& j, const Place& at, std::initializer_list<const char*> keys) {
  if (!j.is_object()) at.fail("must be an object");
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; }))
      at.at(it.key()).fail("unknown key \"" + it.key() + "\"");
  }
}

// A float without a fraction passes: 5.0 is read as 5, while 5.5 is refused. The range is tested
// on the double, because casting a value that does not fit an int is undefined.
int getInt(const Json& j, const Place& at, int lo, int hi) {
  if (!j.is_number_integer() && !(j.is_number_float() && std::floor(j.get<double>()) == j.get<double>()))
    at.fail("must be a whole number");
  const double v = j.get<double>();
  if (v < lo || v > hi) at.fail("must be from " + std::to_string(lo) + " to " + std::to_string(hi));
  return static_cast<int>(v);
}

double getNum(const Json& j, const Place& at, double lo, double hi) {
  if (!j.is_number()) at.fail("must be a number");
  const double v = j.get<double>();
  if (!std::isfinite(v) || v < lo || v > hi)
    at.fail("must be a number from " + std::to_string(lo) + " to " + std::to_string(hi));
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

// Both numbers share the lower bound lo: 0 for sizes and scales, -kMaxCoord for positions and
// points.
std::pair<float, float> getPair(const Json& j, const Place& at, double lo) {
  if (!j.is_array() || j.size() != 2) at.fail("must be a pair of numbers");
  return {static_cast<float>(getNum(j[0], at.at(0), lo, kMaxCoord)),
          static_cast<float>(getNum(j[1], at.at(1), lo, kMaxCoord))};
}

// Returns true for "stop", to match the stopAtEnd fields it fills.
bool endStops(const Json& j, const Place& at) {
  if (!j.is_string()) at.fail("must be \"loop\" or \"stop\"");
  const auto s = j.get<std::string>();
  if (s == "stop") return true;
  if (s != "loop") at.fail("must be \"loop\" or \"stop\"");
  return false;
}

std::vector<int> getStops(const Json& j, const Place& at, int frames) {
  if (!j.is_array()) at.fail("must be a list of own frames");
  std::vector<int> out;
  for (std::size_t i = 0; i < j.size(); ++i) out.push_back(getInt(j[i], at.at(i), 1, frames));
  // Sorting brings equal frames side by side: [5, 3, 5] becomes 3, 5, 5 and the neighbour test
  // finds the repeat.
  std::sort(out.begin(), out.end());
  if (std::adjacent_find(out.begin(), out.end()) != out.end()) at.fail("names a frame twice");
  return out;
}

// The digits are checked before std::stoi sees them, since it would throw an exception of its own
// on other text. "#ff8000" gives 255, 128, 0 and, having no fourth pair, an alpha of 255.
Color getColor(const Json& j, const Place& at) {
  const char* fault = "must be a colour \"#rrggbb\" or \"#rrggbbaa\"";
  if (!j.is_string()) at.fail(fault);
  const auto s = j.get<std::string>();
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#' ||
      s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
    at.fail(fault);
  auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(std::stoi(s.substr(i, 2), nullptr, 16)); };
  return {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : std::uint8_t{255}};
}

// [x, y, w, h] with a size of 0 or more.
void getBox(const Json& j, const Place& at, LookItem& it) {
  if (!j.is_array() || j.size() != 4) at.fail("must be [x, y, width, height]");
  it.x = static_cast<float>(getNum(j[0], at.at(0), -kMaxCoord, kMaxCoord));
  it.y = static_cast<float>(getNum(j[1], at.at(1), -kMaxCoord, kMaxCoord));
  it.w = static_cast<float>(getNum(j[2], at.at(2), 0, kMaxCoord));
  it.h = static_cast<float>(getNum(j[3], at.at(3), 0, kMaxCoord));
}

// The caller supplies the three words, so one function serves both directions: left, center, right
// and top, middle, bottom.
Align getAlign(const Json& j, const Place& at, const char* start, const char* center, const char* end) {
  const std::string fault = std::string("must be \"") + start + "\", \"" + center + "\" or \"" + end + "\"";
  if (!j.is_string()) at.fail(fault);
  const auto s = j.get<std::string>();
  if (s == start) return Align::Start;
  if (s == center) return Align::Center;
  if (s == end) return Align::End;
  at.fail(fault);
}

// The {name}s a text refers to, {text} included; a brace that does not close is a fault.
std::vector<std::string> textParams(const std::string& text, const Place& at) {
  std::vector<std::string> out;
  for (std::size_t i = text.find('{'); i != std::string::npos; i = text.find('{', i + 1)) {
    const auto close = text.find('}', i);
    // An empty {} and a second { before the close are refused as well. "Hi {name}: {text}" gives
    // name and text.
    if (close == std::string::npos || close == i + 1 || text.find('{', i + 1) < close)
      at.fail("\"{\" must open a {name} that closes with \"}\"");
    out.push_back(text.substr(i + 1, close - i - 1));
  }
  return out;
}

// Labels as {"name": frame}; frames as the caller counts them, checked against [lo, hi].
std::vector<LabelDef> getLabels(const Json& j, const Place& at, int lo, int hi, const std::string& where) {
  if (!j.is_object()) at.fail("must be an object of label names and frames");
  std::vector<LabelDef> out;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const Place p = at.at(it.key());
    if (it.key().empty()) p.fail("a label needs a name");
    if (!it.value().is_number()) p.fail("must be a frame number");
    // Kept as a double so that a fraction or a huge number is refused before the cast to int.
    const double v = it.value().get<double>();
    if (std::floor(v) != v || v < lo || v > hi)
      p.fail("label \"" + it.key() + "\" is on no frame of " + where + " (frames " + std::to_string(lo) + " to " +
             std::to_string(hi) + ")");
    out.push_back({it.key(), static_cast<int>(v)});
  }
  // Several labels may share a frame; the stable sort leaves those in file order.
  std::stable_sort(out.begin(), out.end(), [](const LabelDef& a, const LabelDef& b) { return a.frame < b.frame; });
  return out;
}

// A placement before symbol names are resolved.
struct RawPlacement {
  PlacementDef def;
  std::string symbol;
  Place at;
  // Empty when the placement names no sound; resolvePlacement then skips the lookup.
  std::string tapSound;
  // Without a size or frames of its own, a placement takes the symbol's size and the parent's
  // whole timeline. Those are known only in resolvePlacement, so these flags remember what was
  // left out.
  bool hasSize = false;
  bool hasFrames = false;
  std::vector<std::uint8_t> keyHas;  // per key: which values it gives (kKey* bits)
};

// One bit per value a key can give, so a byte records which ones were written and fillKeys can
// compute the others.
constexpr std::uint8_t kKeyAt = 1, kKeyScale = 2, kKeyRotate = 4, kKeyAlpha = 8, kKeyTint = 16;

struct RawSymbol {
  SymbolDef def;
  std::vector<RawPlacement> children;
  // Frame and sound name, turned into indexes by frameSounds once all sounds are known.
  std::vector<std::pair<int, std::string>> sounds;
  Place at;
  std::set<std::string> params;  // the {name}s its look shows, {text} aside
};

// Good for a single load, because run moves out_ away at the end. The raw lists are filled by
// loadFile and used up by resolve, which must not start before the last include has been read.
class Loader {
 public:
  // Keeps references only, so read and opts must live until run returns.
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
  // Each name has its own allocation, so the addresses held by Places stay valid while this list
  // grows.
  std::vector<std::unique_ptr<std::string>> fileNames_;  // Places point at these
  std::vector<RawSymbol> symbols_;
  std::map<std::string, Json> rawSymbols_;  // as written (after "like"), for later "like"s
  std::vector<RawPlacement> rootPlacements_;
  std::vector<std::pair<int, std::string>> rootSounds_;  // global frames
  Place scenesAt_{nullptr, "/scenes"};
  std::set<std::string> visited_;
  std::size_t placementCount_ = 0;

  // Reads one file, then its includes, depth first. Stage and scenes come first because
  // readPlacement checks root placements against the scenes and the timeline length. Includes come
  // last, so an included symbol can be "like" one in the including file, but not the other way
  // round.
  void loadFile(const std::string& name, int depth, bool main) {
    fileNames_.push_back(std::make_unique<std::string>(name));
    const Place top{fileNames_.back().get(), ""};
    // The main file is depth 0, so eight levels of includes may follow below it.
    if (depth > kMaxIncludeDepth) top.fail("includes nest too deep");
    // Names are compared as written, over the whole load. This stops include loops, and also
    // refuses a file that is reached by two routes.
    if (!visited_.insert(name).second) top.fail("is included twice");
    auto text = read_(name);
    if (!text) top.fail("cannot be read");
    Json j;
    try {
      j = Json::parse(*text);
    } catch (const Json::parse_error& e) {
      // nlohmann counts the error byte from 1, while lineColumn takes an offset from 0.
      top.fail("not valid JSON at " + lineColumn(*text, e.byte == 0 ? 0 : e.byte - 1));
    }
    if (main)
      onlyKeys(j, top, {"stage", "scenes", "include", "sounds", "symbols", "placements"});
    else
      onlyKeys(j, top, {"include", "sounds", "symbols", "placements"});
    if (main) {
      if (!j.contains("stage") || !j.contains("scenes")) top.fail("needs \"stage\" and \"scenes\"");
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
      for (std::size_t i = 0; i < inc.size(); ++i) {
        if (!inc[i].is_string() || !isSafeRelativePath(inc[i].get<std::string>()))
          at.at(i).fail("must be a relative path inside the asset folder");
        loadFile(inc[i].get<std::string>(), depth + 1, false);
      }
    }
  }

  void readStage(const Json& j, const Place& at) {
    onlyKeys(j, at, {"width", "height", "fps", "end"});
    if (j.contains("width")) out_.width = getInt(j["width"], at.at("width"), 1, 16384);
    if (j.contains("height")) out_.height = getInt(j["height"], at.at("height"), 1, 16384);
    if (j.contains("fps")) out_.fps = getNum(j["fps"], at.at("fps"), 1, 240);
    if (j.contains("end")) out_.root.stopAtEnd = endStops(j["end"], at.at("end"));
    out_.root.name = "root";
    // Taken from out_ and not from the JSON, so the root has the right size also when width or
    // height was left at its default.
    out_.root.width = static_cast<float>(out_.width);
    out_.root.height = static_cast<float>(out_.height);
  }

  // Lays the scenes end to end on one global timeline that starts at frame 1. "first" is optional
  // and only checked: after an opening scene of 10 frames, the next has to say 11 or leave it out.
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
      if (s.contains("first")) {
        const int first = getInt(s["first"], p.at("first"), 1, kMaxFrames);
        if (first < next)
          p.at("first").fail("scene \"" + sc.name + "\" overlaps the scene before it, which ends on frame " +
                             std::to_string(next - 1));
        if (first > next)
          p.at("first").fail("scene \"" + sc.name + "\" leaves frames " + std::to_string(next) + " to " +
                             std::to_string(first - 1) + " in no scene");
      }
      // Each count is within the limit by itself, but the running total may not be.
      if (static_cast<long long>(sc.first) + sc.count - 1 > kMaxFrames)
        p.fail("the timeline is longer than 1000000 frames");
      // Scene labels are written in global frames, unlike the scene's sounds, which count from 1
      // inside it.
      if (s.contains("labels"))
        sc.labels = getLabels(s["labels"], p.at("labels"), sc.first, sc.last(), "scene \"" + sc.name + "\"");
      if (s.contains("sounds")) {
        for (auto& fs : readFrameSounds(s["sounds"], p.at("sounds"))) {
          if (fs.first > sc.count)
            p.at("sounds").fail("frame " + std::to_string(fs.first) + " is past the scene's end");
          // Moves a scene's frame to the global timeline: frame 3 of a scene that starts at 11
          // becomes 3 + 11 - 1 = 13.
          rootSounds_.emplace_back(fs.first + sc.first - 1, fs.second);
        }
      }
      next = sc.last() + 1;
      out_.root.scenes.push_back(std::move(sc));
    }
    out_.root.frameCount = next - 1;
  }

  void readSounds(const Json& j, const Place& at) {
    if (!j.is_object()) at.fail("must be an object of sound names");
    for (auto it = j.begin(); it != j.end(); ++it) {
      const Place p = at.at(it.key());
      // The map spans all files, so a name repeated in another file is a fault too.
      if (out_.soundByName.count(it.key())) p.fail("sound \"" + it.key() + "\" is defined twice");
      onlyKeys(it.value(), p, {"file", "ms"});
      SoundDef s;
      s.name = it.key();
      if (it.value().contains("file")) {
        const auto& f = it.value()["file"];
        if (!f.is_string() || !isSafeRelativePath(f.get<std::string>()))
          p.at("file").fail("must be a relative path inside the asset folder");
        s.file = f.get<std::string>();
        // The check has to see the relative name, before baseDir is put in front: the fileExists
        // given by loadStageDir adds the folder itself.
        if (opts_.fileExists && !opts_.fileExists(s.file)) p.at("file").fail("file \"" + s.file + "\" does not exist");
        if (!opts_.baseDir.empty()) s.file = (opts_.baseDir / s.file).string();
      }
      if (it.value().contains("ms")) s.durationMs = getInt(it.value()["ms"], p.at("ms"), 0, 3'600'000);
      // The size before the push is the index of the slot that the next line fills.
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
        // The merge replaces whole top-level values: a symbol that gives "children" drops the
        // base's list and does not add to it. rawSymbols_ then keeps the merged form, so a chain
        // of "like"s hands everything down.
        Json merged = b->second;
        for (auto k = s.begin(); k != s.end(); ++k)
          if (k.key() != "like") merged[k.key()] = k.value();
        s = std::move(merged);
      }
      // Checked after the merge, which has dropped "like" itself; that is why the key is not in
      // this list.
      onlyKeys(s, p, {"size", "frames", "end", "stops", "labels", "children", "sounds", "look"});
      rawSymbols_[it.key()] = s;
      if (std::any_of(symbols_.begin(), symbols_.end(), [&](const RawSymbol& r) { return r.def.name == it.key(); }))
        p.fail("symbol \"" + it.key() + "\" is defined twice");
      RawSymbol r{{}, {}, {}, p};
      r.def.name = it.key();
      if (s.contains("size")) {
        auto [w, h] = getPair(s["size"], p.at("size"), 0);
        if (w <= 0 || h <= 0) p.at("size").fail("width and height must be above 0");
        r.def.width = w;
        r.def.height = h;
      }
      // Read before stops, labels and the look, as their frames are checked against this count.
      if (s.contains("frames")) r.def.frameCount = getInt(s["frames"], p.at("frames"), 1, kMaxSymbolFrames);
      if (s.contains("end")) r.def.stopAtEnd = endStops(s["end"], p.at("end"));
      if (s.contains("stops")) r.def.stops = getStops(s["stops"], p.at("stops"), r.def.frameCount);
      // A symbol gets one unnamed scene over all its frames, so its labels are stored in the same
      // form as those of the main timeline.
      SceneDef own;
      own.count = r.def.frameCount;
      if (s.contains("labels"))
        own.labels = getLabels(s["labels"], p.at("labels"), 1, own.count, "symbol \"" + r.def.name + "\"");
      r.def.scenes.push_back(std::move(own));
      if (s.contains("children")) {
        const auto& kids = s["children"];
        if (!kids.is_array()) p.at("children").fail("must be a list");
        for (std::size_t i = 0; i < kids.size(); ++i)
          r.children.push_back(readPlacement(kids[i], p.at("children").at(i), false));
      }
      if (s.contains("sounds")) r.sounds = readFrameSounds(s["sounds"], p.at("sounds"));
      if (s.contains("look")) readLook(s["look"], p.at("look"), r);
      symbols_.push_back(std::move(r));
    }
  }

  // Reads the drawing items and works out the box around all of them. Names such as {score} in
  // text items are collected in sym.params, which resolvePlacement compares with the params of
  // each placement.
  void readLook(const Json& j, const Place& at, RawSymbol& sym) {
    if (!j.is_array()) at.fail("must be a list of drawing items");
    if (j.size() > kMaxLookItems) at.fail("more than " + std::to_string(kMaxLookItems) + " drawing items");
    SymbolDef& def = sym.def;
    bool any = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (std::size_t i = 0; i < j.size(); ++i) {
      const Place p = at.at(i);
      LookItem it = readLookItem(j[i], p, def.frameCount);
      if (it.kind == LookKind::Text)
        for (auto& name : textParams(it.text, p.at("text")))
          if (name != "text") sym.params.insert(std::move(name));
      // Polygon lines straddle the outline; every other line lies inside its shape.
      const float grow = it.kind == LookKind::Polygon && it.lined ? it.lineWidth / 2 : 0;
      const float ix0 = it.x - grow, iy0 = it.y - grow, ix1 = it.x + it.w + grow, iy1 = it.y + it.h + grow;
      // The first item sets the box, since starting from zeros would stretch it to the origin. A
      // look without items keeps a box of size 0.
      if (!any) {
        x0 = ix0, y0 = iy0, x1 = ix1, y1 = iy1;
      } else {
        x0 = std::min(x0, ix0), y0 = std::min(y0, iy0), x1 = std::max(x1, ix1), y1 = std::max(y1, iy1);
      }
      any = true;
      def.look.push_back(std::move(it));
    }
    def.lookX = x0, def.lookY = y0, def.lookW = x1 - x0, def.lookH = y1 - y0;
  }

  // The kind of an item is the one kind key it has; none or two is a fault. onlyKeys then limits
  // the other keys for that kind, so later steps, such as the one for "radius", need no test of
  // the kind.
  LookItem readLookItem(const Json& j, const Place& at, int frames) {
    if (!j.is_object()) at.fail("must be an object");
    LookItem it;
    // Must keep the order of LookKind, because the index is cast to it. The comparison with
    // LookKind::Polygon further down also counts on the three shapes coming first.
    const char* kinds[] = {"rect", "ellipse", "polygon", "text", "image"};
    int found = 0;
    for (int k = 0; k < 5; ++k)
      if (j.contains(kinds[k])) {
        it.kind = static_cast<LookKind>(k);
        ++found;
      }
    if (found != 1) at.fail("an item is one of \"rect\", \"ellipse\", \"polygon\", \"text\" or \"image\"");
    switch (it.kind) {
      case LookKind::Rect:
        onlyKeys(j, at, {"rect", "radius", "fill", "line", "lineWidth", "frames"});
        break;
      case LookKind::Ellipse:
        onlyKeys(j, at, {"ellipse", "fill", "line", "lineWidth", "frames"});
        break;
      case LookKind::Polygon:
        onlyKeys(j, at, {"polygon", "fill", "line", "lineWidth", "frames"});
        break;
      case LookKind::Text:
        onlyKeys(j, at, {"text", "box", "size", "color", "align", "valign", "bold", "frames"});
        break;
      case LookKind::Image:
        onlyKeys(j, at, {"image", "box", "frames"});
        break;
    }
    if (it.kind == LookKind::Rect) getBox(j["rect"], at.at("rect"), it);
    if (it.kind == LookKind::Ellipse) getBox(j["ellipse"], at.at("ellipse"), it);
    if (it.kind == LookKind::Polygon) {
      const auto& pts = j["polygon"];
      const Place p = at.at("polygon");
      if (!pts.is_array() || pts.size() < 3 || pts.size() > kMaxPolygonPoints)
        p.fail("must be a list of 3 to " + std::to_string(kMaxPolygonPoints) + " points [x, y]");
      for (std::size_t k = 0; k < pts.size(); ++k) {
        auto [px, py] = getPair(pts[k], p.at(k), -kMaxCoord);
        it.points.push_back(px);
        it.points.push_back(py);
      }
      // The list holds x and y in turn, hence the steps of two. The box starts from the first
      // point and becomes the item's own x, y, w and h, so that readLook can treat a polygon like
      // any other item.
      float bx0 = it.points[0], by0 = it.points[1], bx1 = bx0, by1 = by0;
      for (std::size_t k = 0; k < it.points.size(); k += 2) {
        bx0 = std::min(bx0, it.points[k]), bx1 = std::max(bx1, it.points[k]);
        by0 = std::min(by0, it.points[k + 1]), by1 = std::max(by1, it.points[k + 1]);
      }
      it.x = bx0, it.y = by0, it.w = bx1 - bx0, it.h = by1 - by0;
    }
    if (it.kind <= LookKind::Polygon) {
      if (j.contains("fill")) it.fill = getColor(j["fill"], at.at("fill")), it.filled = true;
      if (j.contains("line")) it.line = getColor(j["line"], at.at("line")), it.lined = true;
      if (j.contains("lineWidth"))
        it.lineWidth = static_cast<float>(getNum(j["lineWidth"], at.at("lineWidth"), 0, 1000));
      if (!it.filled && !it.lined) at.fail("a shape needs \"fill\", \"line\" or both");
      if (j.contains("radius")) {
        it.radius = static_cast<float>(getNum(j["radius"], at.at("radius"), 0, kMaxCoord));
        // A corner cannot be rounder than half the shorter side: radius 30 on a rect of 100 by 20
        // becomes 10.
        it.radius = std::min({it.radius, it.w / 2, it.h / 2});
      }
    } else {
      if (!j.contains("box")) at.fail("a text or an image needs a \"box\"");
      getBox(j["box"], at.at("box"), it);
    }
    if (it.kind == LookKind::Text) {
      if (!j["text"].is_string()) at.at("text").fail("must be a text");
      it.text = j["text"].get<std::string>();
      if (j.contains("size")) it.size = static_cast<float>(getNum(j["size"], at.at("size"), 1, 2000));
      if (j.contains("color")) it.color = getColor(j["color"], at.at("color"));
      if (j.contains("align")) it.align = getAlign(j["align"], at.at("align"), "left", "center", "right");
      if (j.contains("valign")) it.valign = getAlign(j["valign"], at.at("valign"), "top", "middle", "bottom");
      if (j.contains("bold")) it.bold = getBool(j["bold"], at.at("bold"));
    }
    if (it.kind == LookKind::Image) {
      const auto& f = j["image"];
      if (!f.is_string() || !isSafeRelativePath(f.get<std::string>()))
        at.at("image").fail("must be a relative path inside the asset folder");
      it.image = f.get<std::string>();
      if (opts_.fileExists && !opts_.fileExists(it.image))
        at.at("image").fail("file \"" + it.image + "\" does not exist");
      // As with sounds, the folder is added only after the existence check.
      if (!opts_.baseDir.empty()) it.image = (opts_.baseDir / it.image).string();
    }
    // These frames count on the symbol's own timeline, and a single number means a run of one
    // frame.
    if (j.contains("frames")) {
      const auto& f = j["frames"];
      const Place p = at.at("frames");
      if (f.is_array()) {
        if (f.size() != 2) p.fail("must be a frame or a pair [first, last]");
        it.first = getInt(f[0], p.at(0), 1, frames);
        it.last = getInt(f[1], p.at(1), 1, frames);
      } else {
        it.first = it.last = getInt(f, p, 1, frames);
      }
      if (it.last < it.first) p.fail("the last frame comes before the first");
    }
    return it;
  }

  // Only stores the pairs. Whether the symbol shows each name is tested in resolvePlacement, since
  // the symbol may not have been read yet.
  void readParams(const Json& j, const Place& at, PlacementDef& def) {
    if (!j.is_object()) at.fail("must be an object of names and texts");
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (!it.value().is_string()) at.at(it.key()).fail("must be a text");
      if (it.key() == "text") at.at(it.key()).fail("{text} is a text box's own text, not a param");
      def.params.emplace_back(it.key(), it.value().get<std::string>());
    }
  }

  // Key frames count like the placement's "frames" (within its scene when it names one).
  void readKeys(const Json& j, const Place& at, RawPlacement& r, int frameOffset) {
    if (!j.is_array() || j.empty()) at.fail("must be a list of at least one key");
    for (std::size_t i = 0; i < j.size(); ++i) {
      const Place p = at.at(i);
      const Json& k = j[i];
      onlyKeys(k, p, {"frame", "at", "scale", "rotate", "alpha", "tint"});
      if (!k.contains("frame")) p.fail("a key needs a \"frame\"");
      KeyFrame key;
      std::uint8_t has = 0;
      // The offset turns a scene's frame into a global one, so that keys are on the parent's
      // timeline, which is the count followKeys is given.
      key.frame = getInt(k["frame"], p.at("frame"), 1, kMaxFrames) + frameOffset;
      // Strictly rising, because followKeys searches the list by frame and fillKeys divides by the
      // distance between two keys.
      if (i > 0 && key.frame <= r.def.keys.back().frame) p.at("frame").fail("keys must go in rising frame order");
      if (k.contains("at")) std::tie(key.x, key.y) = getPair(k["at"], p.at("at"), -kMaxCoord), has |= kKeyAt;
      if (k.contains("scale")) {
        std::tie(key.scaleX, key.scaleY) = getPair(k["scale"], p.at("scale"), 0);
        // getPair caps values only at kMaxCoord, so the tighter limit for a scale is tested here.
        if (key.scaleX > 100 || key.scaleY > 100) p.at("scale").fail("must be from 0 to 100");
        has |= kKeyScale;
      }
      if (k.contains("rotate"))
        key.rotate = static_cast<float>(getNum(k["rotate"], p.at("rotate"), -36000, 36000)), has |= kKeyRotate;
      if (k.contains("alpha"))
        key.alpha = static_cast<float>(getNum(k["alpha"], p.at("alpha"), 0, 1)), has |= kKeyAlpha;
      if (k.contains("tint")) key.tint = getColor(k["tint"], p.at("tint")), has |= kKeyTint;
      r.def.keys.push_back(key);
      r.keyHas.push_back(has);
    }
  }

  // Gives every key every value: one a key leaves out follows the line between the keys around it
  // that give it (or the nearest one, or the placement's own), so interpolating whole keys later
  // is the same as interpolating each value on its own.
  static void fillKeys(RawPlacement& r) {
    auto& keys = r.def.keys;
    // Fills one value in each key that lacks its bit; four floats are enough for the widest, a
    // tint. Filled values do not get the bit, so later keys are still measured between values that
    // were really written.
    auto track = [&](std::uint8_t bit, auto&& get, auto&& set, std::array<float, 4> fallback) {
      for (std::size_t i = 0; i < keys.size(); ++i) {
        if (r.keyHas[i] & bit) continue;
        std::size_t a = i, b = i;
        // If no earlier key gives the value, a wraps below 0 to the largest size_t and so fails
        // the test against keys.size() after the loops. In the same way b ends at keys.size() when
        // no later key gives it.
        while (a-- > 0 && !(r.keyHas[a] & bit)) {
        }
        while (++b < keys.size() && !(r.keyHas[b] & bit)) {
        }
        const bool hasA = a < keys.size(), hasB = b < keys.size();
        std::array<float, 4> v = fallback;
        if (hasA && hasB) {
          // With alpha 0 written on frame 1 and alpha 1 on frame 9, a key on frame 5 gets t = 4 /
          // 8 and an alpha of 0.5.
          const float t =
              static_cast<float>(keys[i].frame - keys[a].frame) / static_cast<float>(keys[b].frame - keys[a].frame);
          const auto va = get(keys[a]), vb = get(keys[b]);
          for (int c = 0; c < 4; ++c) v[c] = va[c] + (vb[c] - va[c]) * t;
        } else if (hasA || hasB) {
          v = get(keys[hasA ? a : b]);
        }
        set(keys[i], v);
      }
    };
    // The last argument is what a value becomes when no key gives it: here the placement's own
    // position, and in the calls below scale 1, rotation 0, alpha 1 and an opaque white tint.
    track(
        kKeyAt,
        [](const KeyFrame& k) {
          return std::array<float, 4>{k.x, k.y, 0, 0};
        },
        [](KeyFrame& k, const std::array<float, 4>& v) { k.x = v[0], k.y = v[1]; }, {r.def.x, r.def.y, 0, 0});
    track(
        kKeyScale,
        [](const KeyFrame& k) {
          return std::array<float, 4>{k.scaleX, k.scaleY, 0, 0};
        },
        [](KeyFrame& k, const std::array<float, 4>& v) { k.scaleX = v[0], k.scaleY = v[1]; }, {1, 1, 0, 0});
    track(
        kKeyRotate,
        [](const KeyFrame& k) {
          return std::array<float, 4>{k.rotate, 0, 0, 0};
        },
        [](KeyFrame& k, const std::array<float, 4>& v) { k.rotate = v[0]; }, {0, 0, 0, 0});
    track(
        kKeyAlpha,
        [](const KeyFrame& k) {
          return std::array<float, 4>{k.alpha, 0, 0, 0};
        },
        [](KeyFrame& k, const std::array<float, 4>& v) { k.alpha = v[0]; }, {1, 0, 0, 0});
    track(
        kKeyTint,
        [](const KeyFrame& k) {
          return std::array<float, 4>{float(k.tint.r), float(k.tint.g), float(k.tint.b), float(k.tint.a)};
        },
        [](KeyFrame& k, const std::array<float, 4>& v) {
          // The mixing is done in floats, so the result is clamped and rounded to fit a byte
          // again.
          auto c = [](float f) { return static_cast<std::uint8_t>(std::lround(std::clamp(f, 0.0f, 255.0f))); };
          k.tint = {c(v[0]), c(v[1]), c(v[2]), c(v[3])};
        },
        {255, 255, 255, 255});
  }

  // Keeps the sound names, since a sound may be defined in a file that is read later. Frames meet
  // only the general limit here; readScenes and frameSounds test them against the real end.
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

  // Reads a placement of the main timeline (root is true) or of a symbol. Only the main timeline
  // knows "scene", and there "frames" is required. Whatever depends on the placed symbol waits for
  // resolvePlacement.
  RawPlacement readPlacement(const Json& j, const Place& at, bool root) {
    // Counts placements as written, over all files and symbols together; a symbol placed several
    // times does not count its children again.
    if (++placementCount_ > kMaxPlacements) at.fail("more than 200000 placements");
    if (root)
      onlyKeys(j, at,
               {"name", "kind", "symbol", "frames", "scene", "at", "size", "depth", "tap", "text", "params", "keys",
                "tapSound"});
    else
      onlyKeys(
          j, at,
          {"name", "kind", "symbol", "frames", "at", "size", "depth", "tap", "text", "params", "keys", "tapSound"});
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
        r.def.first = r.def.last = getInt(f, p, 1, kMaxFrames);
      }
      if (r.def.last < r.def.first) p.fail("the last frame comes before the first");
    } else if (root) {
      at.fail("a placement on the main timeline needs \"frames\"");
    }
    // Frames given with a "scene" count inside it and are moved to the global timeline: 2 to 4 in
    // a scene that starts at 11 become 12 to 14. The test against the scene's own count has to
    // come before that shift.
    int sceneOffset = 0;
    if (j.contains("scene")) {
      const std::string scene = getName(j["scene"], at.at("scene"));
      const SceneDef* sc = nullptr;
      for (const auto& s : out_.root.scenes)
        if (s.name == scene) sc = &s;
      if (sc == nullptr) at.at("scene").fail("no scene \"" + scene + "\"");
      if (r.def.last > sc->count)
        at.at("frames").fail("scene \"" + scene + "\" has only " + std::to_string(sc->count) + " frames");
      sceneOffset = sc->first - 1;
      r.def.first += sceneOffset;
      r.def.last += sceneOffset;
    }
    if (root && r.def.last > out_.root.frameCount)
      at.at("frames").fail("the timeline has only " + std::to_string(out_.root.frameCount) + " frames");
    if (j.contains("at")) std::tie(r.def.x, r.def.y) = getPair(j["at"], at.at("at"), -kMaxCoord);
    if (j.contains("size")) {
      r.hasSize = true;
      std::tie(r.def.w, r.def.h) = getPair(j["size"], at.at("size"), 0);
    }
    if (j.contains("depth")) r.def.depth = getInt(j["depth"], at.at("depth"), -1'000'000, 1'000'000);
    // The default depends on the kind, which therefore has to be read by now; an explicit "tap"
    // overrides it either way.
    r.def.tapEnabled = r.def.kind != ObjectKind::TextLabel;
    if (j.contains("tap")) r.def.tapEnabled = getBool(j["tap"], at.at("tap"));
    if (j.contains("text")) {
      if (!j["text"].is_string()) at.at("text").fail("must be a text");
      if (r.def.kind != ObjectKind::TextLabel) at.at("text").fail("only a TextLabel has a text");
      r.def.text = j["text"].get<std::string>();
    }
    if (j.contains("params")) readParams(j["params"], at.at("params"), r.def);
    if (j.contains("keys")) readKeys(j["keys"], at.at("keys"), r, sceneOffset);
    if (j.contains("tapSound")) r.tapSound = getName(j["tapSound"], at.at("tapSound"));
    return r;
  }

  // Completes a raw placement once all symbols and sounds are known. It reads out_.symbols and
  // symbols_ with the same index, so the two lists must stay in the same order.
  void resolvePlacement(RawPlacement& r, int parentFrames) {
    r.def.symbol = out_.symbolIndex(r.symbol);
    if (r.def.symbol < 0) r.at.at("symbol").fail("unknown symbol \"" + r.symbol + "\"");
    if (!r.tapSound.empty()) {
      r.def.tapSound = out_.soundIndex(r.tapSound);
      if (r.def.tapSound < 0) r.at.at("tapSound").fail("unknown sound \"" + r.tapSound + "\"");
    }
    const SymbolDef& s = out_.symbols[r.def.symbol];
    if (!r.hasFrames) {
      r.def.first = 1;
      r.def.last = parentFrames;
    }
    if (r.def.last > parentFrames)
      r.at.at("frames").fail("the symbol has only " + std::to_string(parentFrames) + " frames");
    if (!r.hasSize) {
      r.def.w = s.width;
      r.def.h = s.height;
    }
    for (std::size_t i = 0; i < r.def.keys.size(); ++i)
      if (r.def.keys[i].frame > parentFrames)
        r.at.at("keys").at(i).at("frame").fail("the timeline has only " + std::to_string(parentFrames) + " frames");
    fillKeys(r);
    const RawSymbol& raw = symbols_[r.def.symbol];
    // Params have to match the look's names in both directions: a {score} that no param fills is a
    // fault, and so is a param that the look does not show.
    for (const auto& name : raw.params)
      if (r.def.param(name) == nullptr)
        r.at.at("params").fail("symbol \"" + s.name + "\" shows {" + name + "}, which these params do not give");
    for (const auto& [name, value] : r.def.params)
      if (raw.params.count(name) == 0)
        r.at.at("params").at(name).fail("symbol \"" + s.name + "\" shows no {" + name + "}");
  }

  // The second pass, where the order of steps matters. All symbols get their index before the
  // first child is resolved, and the main timeline comes after the symbols. Fields are numbered
  // last, once the root's placements have been checked and sorted.
  void resolve() {
    // Symbols first, so placements can name them; children may name any symbol.
    for (auto& r : symbols_) {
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
      for (const auto& c : out_.symbols[i].children) out_.symbols[i].keyedChildren |= !c.keys.empty();
      out_.symbols[i].sounds = frameSounds(r.sounds, r.at.at("sounds"), r.def.frameCount);
    }
    // Needs the child indexes that the loop above has filled in.
    checkCycles();
    for (auto& r : rootPlacements_) {
      resolvePlacement(r, out_.root.frameCount);
      out_.root.children.push_back(r.def);
    }
    checkRootNames();
    for (const auto& p : out_.root.children) out_.root.keyedChildren |= !p.keys.empty();
    out_.root.sounds = frameSounds(rootSounds_, scenesAt_, out_.root.frameCount);
    sortByDepth(out_.root.children);
    for (auto& p : out_.root.children) {
      // Placements that share a name share a field: emplace keeps the first index, and fresh tells
      // whether the name is new. checkRootNames has already refused two of them on the same frame.
      auto [it, fresh] = out_.fieldByName.emplace(p.name, static_cast<int>(out_.fieldNames.size()));
      if (fresh) out_.fieldNames.push_back(p.name);
      p.field = it->second;
    }
  }

  std::vector<FrameSound> frameSounds(const std::vector<std::pair<int, std::string>>& in, const Place& at, int frames) {
    std::vector<FrameSound> out;
    for (std::size_t i = 0; i < in.size(); ++i) {
      const int idx = out_.soundIndex(in[i].second);
      if (idx < 0) at.at(i).fail("unknown sound \"" + in[i].second + "\"");
      if (in[i].first > frames) at.at(i).fail("frame " + std::to_string(in[i].first) + " is past the last frame");
      out.push_back({in[i].first, idx});
    }
    // Sorted because DisplayObject::playFrameSounds stops at the first sound past the current
    // frame. Being stable, the sort leaves sounds of the same frame in the order they were
    // written.
    std::stable_sort(out.begin(), out.end(),
                     [](const FrameSound& a, const FrameSound& b) { return a.frame < b.frame; });
    return out;
  }

  // Equal depths keep the order they were written in. DisplayObject fills its slots and display
  // list in this order.
  static void sortByDepth(std::vector<PlacementDef>& v) {
    std::stable_sort(v.begin(), v.end(),
                     [](const PlacementDef& a, const PlacementDef& b) { return a.depth < b.depth; });
  }

  // A symbol that contains itself, directly or not, would instantiate without end.
  void checkCycles() {
    // A depth-first walk that meets a symbol in state 1 has come back to its own path: if a box
    // holds a lid and the lid holds a box, the walk from the box reaches the lid and finds the box
    // still at 1. State 2 saves walking a shared symbol again.
    std::vector<int> state(out_.symbols.size(), 0);  // 0 new, 1 on the path, 2 done
    std::function<void(int)> visit = [&](int s) {
      state[s] = 1;
      for (std::size_t i = 0; i < out_.symbols[s].children.size(); ++i) {
        const int c = out_.symbols[s].children[i].symbol;
        if (state[c] == 1)
          symbols_[s].children[i].at.at("symbol").fail("symbol \"" + out_.symbols[s].name +
                                                       "\" contains itself through \"" + out_.symbols[c].name + "\"");
        if (state[c] == 0) visit(c);
      }
      state[s] = 2;
    };
    // Starts from every symbol not yet visited, so a loop is found even among symbols that the
    // main timeline does not use.
    for (std::size_t s = 0; s < out_.symbols.size(); ++s)
      if (state[s] == 0) visit(static_cast<int>(s));
  }

  // One name, one object per frame: a field of the main timeline must not name two at once.
  void checkRootNames() {
    std::vector<std::size_t> order(rootPlacements_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      const auto& pa = rootPlacements_[a].def;
      const auto& pb = rootPlacements_[b].def;
      return pa.name != pb.name ? pa.name < pb.name : pa.first < pb.first;
    });
    // With the order sorted by name and then first frame, an overlap within a name always shows up
    // between two neighbours, so one pass is enough. Runs 1 to 5 and 5 to 9 clash on frame 5; 1 to
    // 5 and 6 to 9 do not.
    for (std::size_t i = 1; i < order.size(); ++i) {
      const auto& a = rootPlacements_[order[i - 1]];
      const auto& b = rootPlacements_[order[i]];
      if (a.def.name == b.def.name && b.def.first <= a.def.last)
        b.at.at("frames").fail("\"" + b.def.name + "\" is already placed on frame " + std::to_string(b.def.first) +
                               " (" + *a.at.file + ": " + a.at.pointer + ")");
    }
  }
};

}  // namespace

// Accepts plain names joined by "/", up to 512 bytes in all. Absolute paths, backslashes, colons
// and parts that are empty, "." or ".." are refused, so "snd/../a.wav" fails on its second part.
bool isSafeRelativePath(const std::string& p) {
  if (p.empty() || p.size() > 512 || p.front() == '/' || p.find('\\') != std::string::npos ||
      p.find(':') != std::string::npos)
    return false;
  std::stringstream ss(p);
  std::string part;
  while (std::getline(ss, part, '/'))
    if (part.empty() || part == "." || part == "..") return false;
  // std::getline yields no empty last part for "snd/", so a trailing slash has to be caught here.
  return p.back() != '/';
}

// The reader returns no value for a file it cannot supply, and loadFile turns that into a
// LoadError. The Loader lives only for this call, as its references to read and opts require.
StageDef loadStage(const FileReader& read, const std::string& mainFile, const LoadOptions& opts) {
  Loader l(read, opts);
  return l.run(mainFile);
}

// Loads stage.json from a folder. Both lambdas hold dir by reference, which works because they are
// used only while this call runs.
StageDef loadStageDir(const std::filesystem::path& dir) {
  FileReader read = [&](const std::string& rel) -> std::optional<std::string> {
    // Binary mode leaves line ends as they are, so the position in a parse message matches the
    // bytes of the file.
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

// Loads from a map of file names to their texts. With empty options the sound and image files are
// not looked for, and their paths stay as written.
StageDef loadStageFiles(const std::map<std::string, std::string>& files, const std::string& mainFile) {
  FileReader read = [&](const std::string& rel) -> std::optional<std::string> {
    auto it = files.find(rel);
    if (it == files.end()) return std::nullopt;
    return it->second;
  };
  return loadStage(read, mainFile, {});
}

}  // namespace stage
