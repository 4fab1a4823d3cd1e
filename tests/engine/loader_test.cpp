// The asset loader: what a good file gives, and that every bad one is rejected with file, place and fault.
#include "engine/loader.hpp"

#include <gtest/gtest.h>

namespace {

using stage::LoadError;
using stage::loadStageFiles;

// Scene one has 10 frames and scene two has 5, so the timeline has 15 and the second scene begins
// on frame 11. The label's frame 12 is a whole-timeline number, while the sound's frame 2 counts
// inside its scene. The reject cases below find fragments of this text by their first occurrence,
// so a rewording or reordering here has to be carried over to them.
const std::string kGood = R"({
  "stage": {"width": 800, "height": 1280, "fps": 30},
  "scenes": [
    {"name": "menudepan", "frames": 10, "labels": {"awal": 5}},
    {"name": "fathah", "frames": 5, "labels": {"a1a": 12}, "sounds": [{"frame": 2, "sound": "tring"}]}
  ],
  "include": ["fathah.json"],
  "sounds": {"tring": {"ms": 300}},
  "symbols": {
    "btn": {"size": [120, 60]},
    "talker": {"frames": 8, "end": "stop", "labels": {"bicara": 3},
               "children": [{"name": "mulut", "kind": "Clip", "symbol": "btn", "frames": [3, 8], "depth": 2},
                            {"name": "badan", "kind": "Button", "symbol": "btn"}]}
  },
  "placements": [
    {"name": "btn_mulai", "kind": "Clip", "symbol": "talker", "frames": [5, 5], "at": [10, 20]}
  ]
})";

// The first placement names a scene, so its frames 1 to 5 mean 11 to 15 on the timeline. The
// second names none, so its 12 is a timeline frame already.
const std::string kFathah = R"({
  "placements": [
    {"name": "txt_bilang", "kind": "TextLabel", "symbol": "btn", "scene": "fathah", "frames": [1, 5], "text": "?"},
    {"name": "btn_ba", "kind": "Button", "symbol": "btn", "frames": [12, 12], "size": [200, 100], "depth": 3}
  ]
})";

TEST(Loader, AGoodFileGivesScenesLabelsSymbolsPlacementsAndFields) {
  // The map goes from path to contents, and the include in stage.json is met by the map's second
  // entry.
  const auto def = loadStageFiles({{"stage.json", kGood}, {"fathah.json", kFathah}});
  ASSERT_EQ(def.root.scenes.size(), 2u);
  EXPECT_EQ(def.root.frameCount, 15);
  EXPECT_EQ(def.root.scenes[1].first, 11);
  EXPECT_EQ(def.root.scenes[1].labels[0].frame, 12);
  ASSERT_EQ(def.root.sounds.size(), 1u);
  EXPECT_EQ(def.root.sounds[0].frame, 12) << "scene sound frames count within their scene";
  // In the text mulut comes first with depth 2 and badan second with no depth, yet badan ends up
  // at index 0: list order gives way to depth.
  const auto& talker = def.symbols[def.symbolIndex("talker")];
  EXPECT_TRUE(talker.stopAtEnd);
  EXPECT_EQ(talker.children[0].name, "badan") << "children sorted by depth";
  EXPECT_EQ(talker.children[0].last, 8) << "a child with no frames stands on all of them";
  // One placement comes from stage.json and two from the included file. btn_mulai and txt_bilang
  // give no depth and keep that order, and btn_ba with depth 3 goes last.
  ASSERT_EQ(def.root.children.size(), 3u);
  const auto& txt = def.root.children[0];
  EXPECT_EQ(txt.name, "btn_mulai");
  // The talker symbol gives no size either, so 100 is the width a symbol gets by default, not the
  // 120 of btn.
  EXPECT_EQ(txt.w, 100) << "a placement without a size takes its symbol's";
  const auto& label = def.root.children[1];
  EXPECT_EQ(label.first, 11);
  EXPECT_EQ(label.last, 15);
  EXPECT_FALSE(label.tapEnabled) << "text boxes let taps through unless told";
  EXPECT_EQ(label.text, "?");
  // The three names are those of the main timeline's placements; mulut and badan, which sit inside
  // a symbol, add none. A placement's field is an index into this list.
  EXPECT_EQ(def.fieldNames.size(), 3u);
  EXPECT_EQ(def.fieldNames[label.field], "txt_bilang");
}

// Each bad variant of the good file, and a fragment of the message it must give.
struct BadCase {
  // Becomes the last part of the generated test's name, so it has to be unique within its suite
  // and made of letters, digits or underscores.
  const char* name;
  // The first string must occur in the base text, and its first occurrence is the one replaced. An
  // empty second string deletes the fragment.
  std::string from, to;  // replace in stage.json
  const char* message;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it must stay
// in the namespace of BadCase. Without it a failing case would be shown as the struct's raw bytes.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

// Each base text has a suite of its own: this one edits kGood, and LoaderRejectsLooks further down
// edits kLooks with the same case type and the same check.
class LoaderRejects : public testing::TestWithParam<BadCase> {};

// The good stage.json with the case's change must be refused with the case's message.
void expectRejected(const BadCase& c, std::string main, const std::string* fathah = nullptr) {
  const auto at = main.find(c.from);
  // A fatal assertion leaves the function here, because replacing at npos would throw
  // std::out_of_range. The message then shows which fragment has gone from the base text.
  ASSERT_NE(at, std::string::npos) << c.from;
  // The text was passed by value, so the edit touches this case's copy and the shared constant
  // stays whole for the next case.
  main.replace(at, c.from.size(), c.to);
  std::map<std::string, std::string> files{{"stage.json", main}};
  // kLooks includes nothing, so its cases pass no second file. The kGood cases do need it, or they
  // could fail on the missing include instead of on the fault under test.
  if (fathah != nullptr) files.emplace("fathah.json", *fathah);
  try {
    loadStageFiles(files);
    // Reached when the load returns normally. Only LoadError is caught below, so an exception of
    // another type leaves the function and GoogleTest reports it as a failure.
    FAIL() << "accepted";
  } catch (const LoadError& e) {
    EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
  }
}

TEST_P(LoaderRejects, WithFilePlaceAndFault) { expectRejected(GetParam(), kGood, &kFathah); }

// Most numbers sit just past a limit. Label frame 11 is one beyond the first scene's 10, placement
// frame 16 one beyond the timeline's 15, and child frame 9 one beyond the symbol's 8. A second
// scene starting on 13 leaves 11 and 12 uncovered, since the first ends on 10. The inserted twin
// of btn_mulai runs over frames 1 to 5 and so meets the original on frame 5.
INSTANTIATE_TEST_SUITE_P(
    BadFiles, LoaderRejects,
    testing::Values(
        BadCase{
            "LabelOnNoFrame", R"("awal": 5)", R"("awal": 11)",
            "stage.json: /scenes/0/labels/awal: label \"awal\" is on no frame of scene \"menudepan\" (frames 1 to 10)"},
        BadCase{"OverlappingScenes", R"({"name": "fathah", )", R"({"name": "fathah", "first": 9, )",
                "stage.json: /scenes/1/first: scene \"fathah\" overlaps the scene before it, which ends on frame 10"},
        BadCase{"GapBetweenScenes", R"({"name": "fathah", )", R"({"name": "fathah", "first": 13, )",
                "leaves frames 11 to 12 in no scene"},
        BadCase{"UnknownSymbol", R"("symbol": "talker", "frames": [5, 5])", R"("symbol": "nope", "frames": [5, 5])",
                "stage.json: /placements/0/symbol: unknown symbol \"nope\""},
        BadCase{"PlacementPastTheEnd", R"("frames": [5, 5])", R"("frames": [5, 16])",
                "the timeline has only 15 frames"},
        BadCase{"BackwardsRun", R"("frames": [5, 5])", R"("frames": [5, 4])", "the last frame comes before the first"},
        BadCase{"ChildPastItsSymbol", R"("frames": [3, 8])", R"("frames": [3, 9])", "the symbol has only 8 frames"},
        BadCase{"UnknownKey", R"("at": [10, 20])", R"("at": [10, 20], "colour": 1)",
                "stage.json: /placements/0/colour: unknown key \"colour\""},
        BadCase{"BadKind", R"("kind": "Clip", "symbol": "talker")", R"("kind": "Sprite", "symbol": "talker")",
                "/placements/0/kind: must be \"Clip\", \"Button\" or \"TextLabel\""},
        BadCase{"TextOnAButton", R"("at": [10, 20])", R"("at": [10, 20], "text": "x")", "only a TextLabel has a text"},
        BadCase{"SelfContainingSymbol", R"("symbol": "btn", "frames": [3, 8])",
                R"("symbol": "talker", "frames": [3, 8])", "symbol \"talker\" contains itself"},
        BadCase{"SameNameTwiceOnAFrame", R"("placements": [)",
                R"("placements": [{"name": "btn_mulai", "symbol": "btn", "frames": [1, 5]},)",
                "\"btn_mulai\" is already placed on frame 5"},
        BadCase{"UnsafeInclude", R"("fathah.json")", R"("../fathah.json")",
                "/include/0: must be a relative path inside the asset folder"},
        BadCase{"MissingInclude", R"("fathah.json")", R"("other.json")", "other.json: /: cannot be read"},
        BadCase{"StopPastItsSymbol", R"("end": "stop",)", R"("end": "stop", "stops": [2, 9],)",
                "/symbols/talker/stops/1: must be"},
        BadCase{"StopTwice", R"("end": "stop",)", R"("end": "stop", "stops": [2, 2],)",
                "/symbols/talker/stops: names a frame twice"},
        BadCase{"UnknownFrameSound", R"("sound": "tring")", R"("sound": "bell")", "unknown sound \"bell\""},
        BadCase{"ZeroFps", R"("fps": 30)", R"("fps": 0)", "/stage/fps: must be a number from"},
        BadCase{"HugeTimeline", R"("frames": 10,)", R"("frames": 999999999,)",
                "/scenes/0/frames: must be from 1 to 1000000"},
        BadCase{"NotJson", R"("menudepan", "frames")", R"("menudepan" "frames")",
                "stage.json: /: not valid JSON at line 4"},
        BadCase{"UnknownScene", R"("frames": [5, 5], "at")", R"("scene": "nope", "frames": [5, 5], "at")",
                "/placements/0/scene: no scene \"nope\""}),
    [](const testing::TestParamInfo<BadCase>& i) { return std::string(i.param.name); });

// The drawing format: looks, params and keys.
const std::string kLooks = R"({
  "stage": {"width": 800, "height": 1280, "fps": 30},
  "scenes": [{"name": "a", "frames": 10}, {"name": "b", "frames": 30}],
  "symbols": {
    "tombol": {"size": [240, 240], "frames": 12, "look": [
      {"rect": [0, 0, 240, 240], "radius": 500, "fill": "#ffd54a", "line": "#5d403780", "lineWidth": 6},
      {"polygon": [[-10, 0], [40, 0], [20, 30]], "line": "#e53935", "lineWidth": 4, "frames": [5, 9]},
      {"text": "{arab} {text}", "box": [0, 20, 240, 140], "size": 110, "align": "right", "valign": "top", "bold": true}
    ]}
  },
  "placements": [
    {"name": "btn_ba", "symbol": "tombol", "scene": "b", "frames": [1, 30], "at": [10, 20], "params": {"arab": "بَ"},
     "keys": [{"frame": 1, "alpha": 0}, {"frame": 11, "at": [110, 20], "tint": "#000000"}, {"frame": 21, "alpha": 1, "scale": [2, 2]}]}
  ]
})";

// Scene "a" has 10 frames, so the placement's key frames 1, 11 and 21 in scene "b" become 11, 21
// and 31 on the timeline. Each key leaves out some values, and the checks on p.keys show how the
// loader fills them in.
TEST(LoaderLooks, ItemsParamsAndKeysAreReadAndEveryKeyGetsEveryValue) {
  const auto def = loadStageFiles({{"stage.json", kLooks}});
  const auto& look = def.symbols[def.symbolIndex("tombol")].look;
  ASSERT_EQ(look.size(), 3u);
  // The 500 in the text is cut down to half of 240 rather than refused.
  EXPECT_EQ(look[0].radius, 120) << "a corner radius is at most half the shorter side";
  EXPECT_EQ(look[0].line, (stage::Color{0x5d, 0x40, 0x37, 0x80}));
  EXPECT_TRUE(look[0].filled && look[0].lined);
  EXPECT_FALSE(look[1].filled);
  // The points span x from -10 to 40 and y from 0 to 30, so the box starts left of the symbol's
  // own origin.
  EXPECT_EQ(look[1].x, -10);
  EXPECT_EQ(look[1].h, 30) << "a polygon's box is its points' bounds";
  EXPECT_EQ(look[1].first, 5);
  EXPECT_EQ(look[2].align, stage::Align::End);
  EXPECT_EQ(look[2].valign, stage::Align::Start);
  EXPECT_EQ(look[2].color, (stage::Color{0, 0, 0, 255})) << "text is black unless told";
  const auto& sym = def.symbols[def.symbolIndex("tombol")];
  // The leftmost point is at -10 and the line is 4 wide, so half of it, 2, reaches further out to
  // -12.
  EXPECT_EQ(sym.lookX, -12) << "the look's bounds take in a polygon's line, which straddles its outline";
  const auto& p = def.root.children[0];
  // The lookup gives a pointer that can be null, so this check has to stop the test before the
  // next line reads through it.
  ASSERT_NE(p.param("arab"), nullptr);
  EXPECT_EQ(*p.param("arab"), "بَ");
  ASSERT_EQ(p.keys.size(), 3u);
  EXPECT_EQ(p.keys[0].frame, 11) << "key frames count within the placement's scene";
  EXPECT_EQ(p.keys[0].x, 110) << "before the first key that gives a value, that key's value holds";
  // Alpha is 0 on key frame 1 and 1 on key frame 21. The key between them, on 11, is half way and
  // so gets 0.5.
  EXPECT_EQ(p.keys[1].alpha, 0.5f) << "a value a key leaves out lies on the line between the keys that give it";
  EXPECT_EQ(p.keys[2].x, 110) << "after the last key that gives it, it holds";
  // Scale is given by the last key alone, so the two keys before it take its 2 as well instead of
  // growing from 1.
  EXPECT_EQ(p.keys[1].scaleX, 2);
  EXPECT_EQ(p.keys[1].rotate, 0) << "a value no key gives keeps its default";
  EXPECT_EQ(p.keys[0].tint, (stage::Color{0, 0, 0, 255}));
  EXPECT_TRUE(def.root.keyedChildren);
}

class LoaderRejectsLooks : public testing::TestWithParam<BadCase> {};

// No second file is passed, because kLooks has no include list.
TEST_P(LoaderRejectsLooks, WithFilePlaceAndFault) { expectRejected(GetParam(), kLooks); }

// KeysOutOfOrder turns the second key's frame 11 into 1, equal to the first key's, so a repeated
// frame is refused as well as a falling one. KeyPastTheScene asks for frame 31 of a scene that
// starts on 11, which is timeline frame 41 of 40. BadAlign uses "end", the name of the enum value
// and not a word of the format.
INSTANTIATE_TEST_SUITE_P(
    BadLooks, LoaderRejectsLooks,
    testing::Values(
        BadCase{"TwoKindsInOneItem", R"({"rect": [0, 0, 240, 240],)",
                R"({"rect": [0, 0, 240, 240], "ellipse": [0, 0, 1, 1],)",
                "stage.json: /symbols/tombol/look/0: an item is one of"},
        BadCase{"KeyOfAnotherKind", R"("radius": 500,)", R"("radius": 500, "size": 3,)",
                "/look/0/size: unknown key \"size\""},
        BadCase{"BadColour", R"("#ffd54a")", R"("#ffd54")", "/look/0/fill: must be a colour"},
        BadCase{"ShapeWithNeitherFillNorLine", R"("line": "#e53935", "lineWidth": 4,)", "",
                "/look/1: a shape needs \"fill\", \"line\" or both"},
        BadCase{"NegativeSize", "[0, 0, 240, 240], \"radius\"", "[0, 0, -240, 240], \"radius\"",
                "/look/0/rect/2: must be a number from 0"},
        BadCase{"ItemPastTheSymbolsFrames", R"("frames": [5, 9])", R"("frames": [5, 13])",
                "/look/1/frames/1: must be from 1 to 12"},
        BadCase{"TextWithoutBox", R"("box": [0, 20, 240, 140], )", "", "/look/2: a text or an image needs a \"box\""},
        BadCase{"BadAlign", R"("align": "right")", R"("align": "end")",
                "/look/2/align: must be \"left\", \"center\" or \"right\""},
        BadCase{"UnclosedBrace", R"("{arab} {text}")", R"("{arab} {text")", "/look/2/text: \"{\" must open a {name}"},
        BadCase{"ParamMissing", R"("params": {"arab": "بَ"})", R"("params": {})",
                "/placements/0/params: symbol \"tombol\" shows {arab}, which these params do not give"},
        BadCase{"ParamNotShown", R"({"arab": "بَ"})", R"({"arab": "بَ", "latin": "ba"})",
                "/placements/0/params/latin: symbol \"tombol\" shows no {latin}"},
        BadCase{"KeysOutOfOrder", R"({"frame": 11, "at")", R"({"frame": 1, "at")",
                "/keys/1/frame: keys must go in rising frame order"},
        BadCase{"KeyPastTheScene", R"({"frame": 21, "alpha")", R"({"frame": 31, "alpha")",
                "/keys/2/frame: the timeline has only 40 frames"},
        BadCase{"AlphaAboveOne", R"("alpha": 1,)", R"("alpha": 1.5,)", "/keys/2/alpha: must be a number from 0"},
        BadCase{"UnknownKeyValue", R"("tint": "#000000")", R"("tint": "#000000", "skew": 1)",
                "/keys/1/skew: unknown key \"skew\""}),
    [](const testing::TestParamInfo<BadCase>& i) { return std::string(i.param.name); });

TEST(Loader, SceneRelativeRunsAndIncludedFilesAreCheckedToo) {
  std::string fathah = kFathah;
  // The 6 is the length of the fragment replaced. The new run asks for frame 6 of a scene with 5
  // frames.
  fathah.replace(fathah.find("[1, 5]"), 6, "[1, 6]");
  try {
    loadStageFiles({{"stage.json", kGood}, {"fathah.json", fathah}});
    FAIL() << "accepted";
  } catch (const LoadError& e) {
    // The whole message is compared, which pins that the fault is charged to the included file and
    // not to stage.json.
    EXPECT_STREQ(e.what(), "fathah.json: /placements/0/frames: scene \"fathah\" has only 5 frames");
  }
}

// Nothing crashes on any input: every prefix of a good file is a clean error.
TEST(Loader, EveryTruncationOfAGoodFileIsACleanError) {
  // The cut starts at the empty string and stays short of the whole text, which would load.
  for (std::size_t n = 0; n < kGood.size() - 1; ++n) {
    try {
      loadStageFiles({{"stage.json", kGood.substr(0, n)}, {"fathah.json", kFathah}});
      // A non-fatal failure lets the loop go on, so one run lists each cut that was wrongly
      // accepted.
      ADD_FAILURE() << "accepted a file cut at " << n;
    } catch (const LoadError&) {
    }
  }
}

TEST(Loader, WrongTypesAnywhereAreCleanErrors) {
  // Replace each value in turn with values of the wrong type.
  const char* wrong[] = {"null", "\"x\"", "[]", "{}", "-1", "1.5", "true"};
  for (std::size_t at = kGood.find(':'); at != std::string::npos; at = kGood.find(':', at + 1)) {
    // The value is taken to end at the next comma or closing brace, which always exists because
    // the text ends in a brace. For an array or object that point lies inside the value, as in
    // "size": null, 60], so the loop feeds in broken JSON as well as wrong types.
    const auto end = kGood.find_first_of(",}", at + 1);
    for (const char* w : wrong) {
      std::string s = kGood.substr(0, at + 1) + " " + w + kGood.substr(end);
      try {
        // A load that succeeds is accepted too, since some replacements suit their place, such as
        // "x" for a name. What fails the test is a crash or an exception other than LoadError.
        loadStageFiles({{"stage.json", s}, {"fathah.json", kFathah}});
      } catch (const LoadError&) {
      }
    }
  }
  SUCCEED();
}

TEST(Loader, LikeStartsFromAnEarlierSymbolAndTapSoundsNameLibrarySounds) {
  // An empty "stage" object is enough here, so width, height and fps fall back to defaults.
  const auto def = loadStageFiles({{"stage.json", R"({
    "stage": {}, "scenes": [{"name": "s", "frames": 3}],
    "sounds": {"snd_alif": {}},
    "symbols": {
      "les_letter": {"size": [200, 200], "frames": 20, "labels": {"x_jalan": 2}},
      "mc_alif": {"like": "les_letter", "labels": {"alif_jalan": 2}}
    },
    "placements": [{"name": "mc_alif", "symbol": "mc_alif", "frames": 1, "tapSound": "snd_alif"}]
  })"}});
  const auto& alif = def.symbols[def.symbolIndex("mc_alif")];
  EXPECT_EQ(alif.frameCount, 20);
  EXPECT_EQ(alif.width, 200);
  // The frame count and size above come from les_letter, but labels are replaced as a whole and
  // not merged: x_jalan is gone.
  ASSERT_EQ(alif.scenes[0].labels.size(), 1u);
  EXPECT_EQ(alif.scenes[0].labels[0].name, "alif_jalan") << "a key given replaces the base's";
  EXPECT_EQ(def.root.children[0].tapSound, def.soundIndex("snd_alif"));
  struct Case {
    const char* json;
    const char* message;
  } cases[] = {
      {R"("b": {"like": "a"}, "a": {})", "/symbols/b/like: \"a\" is not a symbol defined before this one"},
      {R"("a": {}, "b": {"like": "a", "colour": 1})", "/symbols/b/colour: unknown key \"colour\""},
  };
  for (const auto& c : cases) {
    // Wraps the fragment in the smallest file around it; the two braces close the symbols and then
    // the root. In the first case "a" exists but comes after "b", so a base must be written before
    // the symbols that start from it.
    const std::string main =
        std::string(R"({"stage": {}, "scenes": [{"name": "s", "frames": 3}], "symbols": {)") + c.json + "}}";
    try {
      loadStageFiles({{"stage.json", main}});
      ADD_FAILURE() << "accepted " << c.json;
    } catch (const LoadError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(Loader, SafePaths) {
  for (const char* ok : {"a.json", "sounds/a.wav", "x/y/z.ogg"}) EXPECT_TRUE(stage::isSafeRelativePath(ok)) << ok;
  // The refused forms are an empty path, an absolute one, steps up through "..", empty or "."
  // segments, a backslash, a drive letter and a trailing slash. "a/../../b" shows that a step up
  // is caught in the middle of a path too.
  for (const char* bad : {"", "/etc/passwd", "../a", "a/../../b", "a//b", "./a", "a\\b", "c:/x", "a/"})
    EXPECT_FALSE(stage::isSafeRelativePath(bad)) << bad;
}

}  // namespace
