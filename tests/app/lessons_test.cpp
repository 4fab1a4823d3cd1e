// The letter lessons on the real assets: page walks, syllable texts, event kinds and the ways back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app_fixture.hpp"

using stage::DisplayObject;
using testing_support::AppFixture;
using testing_support::kLook;

namespace {

// [SECTION] The books as the child walks them: every page's label, frame and next and back buttons.

struct Page {
  const char* label;
  int frame;
  const char* next;  // nullptr on the last page
  const char* back;
};

struct Book {
  const char* scene;
  int cover;
  const char* coverNext;
  const char* menuButton;
  const char* mark;  // the vowel mark every syllable of the book carries
  std::vector<Page> pages;
};

const std::vector<Book> kBooks = {
    {"kasrah",
     5322,
     "btnkeb1",
     "btn_kembalikasrah",
     "\u0650",
     {{"b1", 5327, "btnkeb2", "btnkembali1b1"},
      {"b2", 5332, "btnkeb3", "btnkembalib1"},
      {"b3", 5337, "btnkeb4", "btnkembalib2"},
      {"b4", 5342, "btnkeb5", "btnkembalib3"},
      {"b5", 5347, "btnkeb6", "btnkembalib4"},
      {"b6", 5352, "btnkeb7", "btnkembalib5"},
      {"b7", 5356, "btnkeb8", "btnkembalib6"},
      {"b8", 5361, "btnkeb9", "btnkembalib7"},
      {"b9", 5366, "btnkeb10", "btnkembalib8"},
      {"b10", 5371, nullptr, "btnkembalib9"}}},
    {"fathah",
     5376,
     "btnkea1",
     "btn_kembalifathah",
     "\u064e",
     {{"a1a", 5381, "btnkea2", "btnkembali1a1"},
      {"a2a", 5386, "btnkea3", "btnkembalia1"},
      {"a3a", 5391, "btnkea4", "btnkembalia2"},
      {"a5a", 5401, "btnkea6", "btnkembalia4"},
      {"a7a", 5410, "btnkea8", "btnkembalia6"},
      {"a8a", 5415, "btnkea9", "btnkembalia7"},
      {"a9a", 5420, "btnkea10", "btnkembalia8"},
      {"a10a", 5425, "btnkea11", "btnkembalia9"},
      {"a11a", 5430, "btnkea12", "btnkembalia10"},
      {"a12a", 5435, "btnkea13", "btnkembalia11"},
      {"a13a", 5441, "btnkea14", "btnkembalia12"},
      {"a14a", 5446, "btnkea15", "btnkembalia13"},
      {"a15a", 5451, nullptr, "btnkembalia14"}}},
    {"dhammah",
     5466,
     "btnkec1",
     "btn_kembalidhammah",
     "\u064f",
     {{"c1", 5471, "btnkec2", "btnkembali1c1"},
      {"c2", 5476, "btnkec3", "btnkembalic1"},
      {"c3", 5481, "btnkec4", "btnkembalic2"},
      {"c4", 5486, "btnkec5", "btnkembalic3"},
      {"c5", 5491, "btnkec6", "btnkembalic4"},
      {"c6", 5496, "btnkec7", "btnkembalic5"},
      {"c7", 5500, "btnkec8", "btnkembalic6"},
      {"c8", 5505, "btnkec9", "btnkembalic7"},
      {"c9", 5510, "btnkec10", "btnkembalic8"},
      {"c10", 5515, nullptr, "btnkembalic9"}}},
};

// Every syllable button and the text it writes; the ain texts end in a backquote.
const std::map<std::string, std::string> kTexts = {
    {"btn_a", "a"},     {"btn_i", "i"},      {"btn_u", "u"},       {"btn_ba", "ba"},     {"btn_bi", "bi"},
    {"btn_bu", "bu"},   {"btn_ta", "ta"},    {"btn_ti", "ti"},     {"btn_tu", "tu"},     {"btn_tsa", "tsa"},
    {"btn_tsi", "tsi"}, {"btn_tsu", "tsu"},  {"btn_ja", "ja"},     {"btn_ji", "ji"},     {"btn_ju", "ju"},
    {"btn_ha", "ha"},   {"btn_hi", "hi"},    {"btn_hu", "hu"},     {"btn_kha", "kha"},   {"btn_khi", "khi"},
    {"btn_khu", "khu"}, {"btn_da", "da"},    {"btn_di", "di"},     {"btn_du", "du"},     {"btn_dza", "dza"},
    {"btn_dzi", "dzi"}, {"btn_dzu", "dzu"},  {"btn_ra", "ra"},     {"btn_ri", "ri"},     {"btn_ru", "ru"},
    {"btn_za", "za"},   {"btn_zi", "zi"},    {"btn_zu", "zu"},     {"btn_sa", "sa"},     {"btn_si", "si"},
    {"btn_su", "su"},   {"btn_sya", "sya"},  {"btn_syi", "shi"},   {"btn_syu", "shu"},   {"btn_sha", "sha"},
    {"btn_shi", "shi"}, {"btn_shu", "shu"},  {"btn_dha", "dha"},   {"btn_dhi", "dhi"},   {"btn_dhu", "dhu"},
    {"btn_tha", "tho"}, {"btn_thi", "thi"},  {"btn_thu", "thu"},   {"btn_zha", "zho"},   {"btn_zhi", "zhi"},
    {"btn_zhu", "zhu"}, {"btn_ain", "a`"},   {"btn_aiin", "i`"},   {"btn_aun", "u`"},    {"btn_ga", "ga"},
    {"btn_gi", "gi"},   {"btn_gu", "gu"},    {"btn_fa", "fa"},     {"btn_fi", "fi"},     {"btn_fu", "fu"},
    {"btn_qa", "qa"},   {"btn_qi", "qi"},    {"btn_qu", "qu"},     {"btn_ka", "ka"},     {"btn_ki", "ki"},
    {"btn_ku", "ku"},   {"btn_la", "la"},    {"btn_li", "li"},     {"btn_lu", "lu"},     {"btn_ma", "ma"},
    {"btn_mi", "mi"},   {"btn_mu", "mu"},    {"btn_na", "na"},     {"btn_ni", "ni"},     {"btn_nu", "nu"},
    {"btn_wa", "wa"},   {"btn_wi", "wi"},    {"btn_wu", "wu"},     {"btn_hha", "ha"},    {"btn_hhi", "hi"},
    {"btn_hhu", "hu"},  {"btn_hamzah", "a"}, {"btn_hamzahi", "i"}, {"btn_hamzahu", "u"}, {"btn_ya", "ya"},
    {"btn_yi", "yi"},   {"btn_yu", "yu"},
};

const char* const kLetters[] = {"alif", "ba",  "ta",   "tsa",  "jim",  "ha",  "kha", "dal",    "dzal",  "ra",
                                "zai",  "sin", "syin", "shad", "dhad", "tha", "zha", "ain",    "ghain", "fa",
                                "qaf",  "kaf", "lam",  "mim",  "nun",  "waw", "hha", "hamzah", "ya"};

// The stage-2 books: the frames of pages a, b, c ... and how many items each page shows.
struct ReadingBook {
  int n;
  int itemsPerPage;
  std::vector<int> frames;
};

const std::vector<ReadingBook> kReading = {
    {1, 3, {6425, 6434, 6445, 6455, 6467, 6480, 6490, 6500}},
    {2, 3, {6520, 6530, 6539, 6549, 6559, 6570, 6582, 6595}},
    {3, 2, {6635, 6644, 6655, 6664, 6674, 6684, 6694, 6704, 6714, 6724}},
};

std::string letter(int i) { return std::string(1, static_cast<char>('a' + i)); }

// [SECTION] Fixture

class Lessons : public ::testing::Test {
 protected:
  Lessons() {
    fx.st->start();
    fx.st->setInputMode(stage::InputMode::TouchPoint);  // as the title screen sets it
  }
  void TearDown() override {
    for (const auto& v : fx.st->violations()) ADD_FAILURE() << "asset contract broken: " << v.message;
  }

  // As the lesson menu opens a stage-1 activity, and the stage-2 menu a reading book.
  void open(const char* scene) { fx.st->root().playFrom(1, scene); }
  void openReading(int n) { fx.st->root().stopAt(1, "tahap2_" + std::to_string(n)); }
  // Turns a page as a child does, looking at the new one before tapping again.
  void turn(const std::string& button) { fx.run("tap " + button + "\n" + kLook); }

  DisplayObject* shown(const std::string& name) { return fx.st->findShown(name); }
  int frameOf(DisplayObject& clip, const char* label) { return clip.frameOfLabel(label); }
  // Handlers the trace shows run for this event kind since the mark.
  int ran(const std::string& handler, const char* kind, std::size_t since = 0) {
    int n = 0;
    for (std::size_t i = since; i < fx.trace.lines.size(); ++i) {
      const auto& l = fx.trace.lines[i];
      if (l.find("\"name\":\"" + handler + "\"") != std::string::npos &&
          l.find(std::string("\"event\":\"") + kind + "\"") != std::string::npos)
        ++n;
    }
    return n;
  }
  int traced(const std::string& fragment, std::size_t since = 0) {
    int n = 0;
    for (std::size_t i = since; i < fx.trace.lines.size(); ++i)
      n += fx.trace.lines[i].find(fragment) != std::string::npos;
    return n;
  }

  AppFixture fx;
};

// [SECTION] Harakat books

TEST_F(Lessons, HarakatBooksWalkForwardToTheLastPageAndBackToTheCover) {
  for (const Book& book : kBooks) {
    SCOPED_TRACE(book.scene);
    open(book.scene);
    ASSERT_EQ(fx.frame(), book.cover);
    EXPECT_FALSE(fx.st->root().isPlaying());
    ASSERT_NE(shown(book.menuButton), nullptr);
    turn(book.coverNext);
    for (std::size_t i = 0; i < book.pages.size(); ++i) {
      const Page& p = book.pages[i];
      SCOPED_TRACE(p.label);
      fx.run(std::string("expect label ") + p.label + "\nexpect stopped");
      EXPECT_EQ(fx.frame(), p.frame);
      if (p.next != nullptr) turn(p.next);
    }
    // The last page offers no way on: none of the book's next buttons stands there.
    EXPECT_EQ(shown(book.coverNext), nullptr);
    for (const Page& p : book.pages) {
      if (p.next != nullptr) {
        EXPECT_EQ(shown(p.next), nullptr) << p.next;
      }
    }
    for (std::size_t i = book.pages.size(); i-- > 0;) {
      turn(book.pages[i].back);
      EXPECT_EQ(fx.frame(), i == 0 ? book.cover : book.pages[i - 1].frame);
    }
    // The cover's script ran again: its controls answer as on the first visit.
    turn(book.coverNext);
    EXPECT_EQ(fx.frame(), book.pages[0].frame);
    turn(book.pages[0].back);
    EXPECT_EQ(fx.frame(), book.cover);
  }
}

TEST_F(Lessons, FathahPagesSkipTheLabelsFourAndSix) {
  open("fathah");
  fx.st->root().stopAt("a3a");
  turn("btnkea4");
  fx.run("expect label a5a\nexpect frame 5401\nexpect shown btn_ra\nexpect shown btn_za\nexpect shown btn_sa");
  turn("btnkea6");
  fx.run("expect label a7a\nexpect frame 5410\nexpect shown btn_sya\nexpect shown btn_sha\nexpect shown btn_dha");
  turn("btnkembalia6");
  fx.run("expect label a5a");
  turn("btnkembalia4");
  fx.run("expect label a3a\nexpect shown btn_kha\nexpect shown btn_da\nexpect shown btn_dza");
}

// Taps every syllable button of every page: each writes its text and restarts the character's "bicara",
// except on the kasrah book's last page, which has no character.
TEST_F(Lessons, EverySyllableButtonWritesItsTextAndStartsTheCharacter) {
  std::map<std::string, int> tapped;
  for (const Book& book : kBooks) {
    open(book.scene);
    for (const Page& p : book.pages) {
      SCOPED_TRACE(p.label);
      fx.st->root().stopAt(p.label);
      const bool talks = std::string(p.label) != "b10";
      int onPage = 0;
      for (const auto& [button, text] : kTexts) {
        if (shown(button) == nullptr) continue;
        ++onPage;
        fx.run("frames 3");  // so a restart of "bicara" shows
        DisplayObject* karakter = shown("karakter");
        ASSERT_EQ(karakter != nullptr, talks);
        const std::size_t sounds = fx.sound.playing.size();
        const std::size_t mark = fx.trace.lines.size();
        // What the button shows is what it writes, and its Arabic carries the book's vowel mark.
        const stage::PlacementDef* placed = shown(button)->placement();
        ASSERT_NE(placed, nullptr);
        const std::string* latin = placed->param("latin");
        const std::string* arab = placed->param("arab");
        EXPECT_TRUE(latin != nullptr && *latin == text) << button << " shows another syllable than it writes";
        EXPECT_TRUE(arab != nullptr && arab->ends_with(book.mark)) << button << " lacks its book's vowel mark";
        fx.run("tap " + button + "\nexpect text txt_bilang " + text);
        EXPECT_EQ(ran("ke" + button, "TouchBegin", mark), 1) << button;
        EXPECT_EQ(fx.sound.playing.size(), sounds + 1) << button << " is not heard";
        if (talks) {
          EXPECT_EQ(karakter->currentFrame(), frameOf(*karakter, "bicara")) << button;
          EXPECT_TRUE(karakter->isPlaying());
        } else {
          EXPECT_EQ(traced("\"op\":\"playFrom\"", mark), 0) << button;
        }
        ++tapped[button];
      }
      const std::string label = p.label;
      EXPECT_EQ(onPage, label == "b10" || label == "a12a" || label == "c10" ? 2 : 3);
    }
  }
  EXPECT_EQ(tapped.size(), kTexts.size());
  // The fathah book's last three pages show nine of its buttons again (btn_zha twice).
  int again = 0;
  for (const auto& [button, n] : tapped) again += n - 1;
  EXPECT_EQ(again, 9);
  EXPECT_EQ(tapped["btn_zha"], 3);
}

TEST_F(Lessons, KasrahLastPageWritesWithoutStartingTheCharacter) {
  open("kasrah");
  fx.st->root().stopAt("b10");
  const std::size_t mark = fx.trace.lines.size();
  fx.run("expect not-shown karakter\ntap btn_hamzahi\nexpect text txt_bilang i\ntap btn_yi\nexpect text txt_bilang yi");
  EXPECT_EQ(traced("\"ev\":\"clip\"", mark), 0);
  EXPECT_EQ(traced("karakter", mark), 0);
}

// [SECTION] Letter introduction

TEST_F(Lessons, EveryLetterClipPlaysItsOwnAnimationAndTheyRunTogether) {
  open("perkenalan");
  ASSERT_EQ(fx.frame(), 5520);
  EXPECT_FALSE(fx.st->root().isPlaying());
  fx.run("frames 60");  // the clips come to rest
  for (const char* name : kLetters) {
    SCOPED_TRACE(name);
    const std::string clip = std::string("mc_") + name, label = std::string(name) + "_jalan";
    DisplayObject* mc = shown(clip);
    ASSERT_NE(mc, nullptr);
    ASSERT_FALSE(mc->isPlaying());
    const std::size_t sounds = fx.sound.playing.size();
    fx.run("tap " + clip);
    EXPECT_EQ(mc->currentFrame(), frameOf(*mc, label.c_str()));
    EXPECT_TRUE(mc->isPlaying());
    EXPECT_EQ(fx.sound.playing.size(), sounds + 1) << "the letter is not heard";
    fx.run("frames 3");
    EXPECT_GT(mc->currentFrame(), frameOf(*mc, label.c_str())) << "the animation does not move";
  }
  // Two letters tapped one after the other both animate; a letter tapped again starts over.
  fx.run("frames 60\ntap mc_ba\nframes 2\ntap mc_ta\nframes 2");
  EXPECT_TRUE(shown("mc_ba")->isPlaying());
  EXPECT_TRUE(shown("mc_ta")->isPlaying());
  fx.run("tap mc_ba");
  EXPECT_EQ(shown("mc_ba")->currentFrame(), frameOf(*shown("mc_ba"), "ba_jalan"));
  EXPECT_EQ(fx.frame(), 5520);
}

// [SECTION] Stage-2 reading books

TEST_F(Lessons, ReadingBooksWalkForwardWrapToPageAAndWalkBack) {
  for (const ReadingBook& book : kReading) {
    const std::string scene = "tahap2_" + std::to_string(book.n);
    SCOPED_TRACE(scene);
    const int pages = static_cast<int>(book.frames.size());
    openReading(book.n);
    for (int p = 0; p <= pages; ++p) {  // one past the last page: back on page a
      const int at = p % pages;
      SCOPED_TRACE(at);
      fx.run("expect label " + scene + letter(at) + "\nexpect stopped");
      EXPECT_EQ(fx.frame(), book.frames[at]);
      // Page a has the way back to the stage-2 menu instead of a back button.
      EXPECT_EQ(shown("btn_kembali" + scene) != nullptr, at == 0);
      for (int o = 0; o < pages; ++o)
        EXPECT_EQ(shown("btn_balik" + scene + letter(o)) != nullptr, at > 0 && o == at - 1);
      if (p < pages) turn("btn_ke" + scene + letter((at + 1) % pages));
    }
    turn("btn_ke" + scene + "b");
    for (int p = 1; p < pages; ++p) turn("btn_ke" + scene + letter((p + 1) % pages));
    EXPECT_EQ(fx.frame(), book.frames[0]);
    fx.st->root().stopAt(scene + letter(pages - 1));
    for (int p = pages - 1; p > 0; --p) {
      turn("btn_balik" + scene + letter(p - 1));
      EXPECT_EQ(fx.frame(), book.frames[p - 1]);
    }
  }
}

// The introduction's letters and every reading page's items stand still on their frame 1 until
// the child taps one; then only that one moves.
TEST_F(Lessons, LetterClipsAndReadingItemsRestUntilTapped) {
  auto atRest = [&](const std::vector<std::string>& names, const std::string& except) {
    for (const std::string& n : names) {
      DisplayObject* c = shown(n);
      ASSERT_NE(c, nullptr) << n;
      if (n == except) continue;
      EXPECT_EQ(c->currentFrame(), 1) << n;
      EXPECT_FALSE(c->isPlaying()) << n;
    }
  };
  std::vector<std::pair<std::string, std::vector<std::string>>> screens;  // page label or scene, its clips
  std::vector<std::string> letters;
  for (const char* l : kLetters) letters.push_back(std::string("mc_") + l);
  screens.push_back({"", letters});
  for (const ReadingBook& book : kReading) {
    const std::string scene = "tahap2_" + std::to_string(book.n);
    for (std::size_t p = 0; p < book.frames.size(); ++p) {
      std::vector<std::string> items;
      for (int i = 0; i < book.itemsPerPage; ++i)
        items.push_back(scene + letter(static_cast<int>(p) * book.itemsPerPage + i));
      screens.push_back({scene + letter(static_cast<int>(p)), items});
    }
  }
  for (const auto& [page, clips] : screens) {
    SCOPED_TRACE(page.empty() ? "perkenalan" : page);
    if (page.empty()) {
      open("perkenalan");
    } else {
      openReading(page[7] - '0');
      fx.st->root().stopAt(page);
    }
    fx.run("frames 1");
    atRest(clips, "");
    fx.run("frames 30\ntap " + clips[0] + "\nframes 3");
    atRest(clips, clips[0]);
    EXPECT_TRUE(shown(clips[0])->isPlaying());
  }
}

// Items run a, b, c ... through the whole book while pages run a, b, c ... one a page.
TEST_F(Lessons, EveryItemPlaysFromItsFrame2WhileTheCharacterTalks) {
  int items = 0;
  for (const ReadingBook& book : kReading) {
    const std::string scene = "tahap2_" + std::to_string(book.n);
    openReading(book.n);
    for (std::size_t p = 0; p < book.frames.size(); ++p) {
      fx.st->root().stopAt(scene + letter(static_cast<int>(p)));
      fx.run("frames 30");  // items and character at rest
      for (int i = 0; i < book.itemsPerPage; ++i) {
        const std::string item = scene + letter(static_cast<int>(p) * book.itemsPerPage + i);
        SCOPED_TRACE(item);
        DisplayObject* clip = shown(item);
        ASSERT_NE(clip, nullptr);
        const std::size_t sounds = fx.sound.playing.size();
        const std::size_t mark = fx.trace.lines.size();
        fx.run("tap " + item);
        EXPECT_EQ(ran("ke" + item, "Click", mark), 1);
        EXPECT_EQ(clip->currentFrame(), 2);
        EXPECT_TRUE(clip->isPlaying());
        DisplayObject* karakter = shown("karakter");
        ASSERT_NE(karakter, nullptr);
        EXPECT_EQ(karakter->currentFrame(), frameOf(*karakter, "bicara"));
        EXPECT_EQ(fx.sound.playing.size(), sounds + 1) << "the reading is not heard";
        ++items;
      }
    }
  }
  EXPECT_EQ(items, 68);
  // The item tahap2_1d is the first of page b, whose next button leads to page c.
  openReading(1);
  fx.run(
      "tap btn_ketahap2_1b\nexpect label tahap2_1b\nexpect shown tahap2_1d\nexpect shown btn_ketahap2_1c\n"
      "expect shown btn_baliktahap2_1a\nexpect not-shown tahap2_1c");
}

// A second item tapped mid-animation leaves the first one playing; the first tapped again starts over,
// and so does the character, each time.
TEST_F(Lessons, ReadingItemsAnimateTogetherAndRestartWhenTappedAgain) {
  openReading(2);
  fx.run("frames 30\ntap tahap2_2a\nframes 4\ntap tahap2_2b\nframes 4");
  DisplayObject* a = shown("tahap2_2a");
  DisplayObject* b = shown("tahap2_2b");
  DisplayObject* karakter = shown("karakter");
  ASSERT_TRUE(a != nullptr && b != nullptr && karakter != nullptr);
  EXPECT_TRUE(a->isPlaying());
  EXPECT_TRUE(b->isPlaying());
  EXPECT_GT(a->currentFrame(), b->currentFrame());
  EXPECT_GT(karakter->currentFrame(), frameOf(*karakter, "bicara"));
  fx.run("tap tahap2_2a");
  EXPECT_EQ(a->currentFrame(), 2);
  EXPECT_TRUE(b->isPlaying());
  EXPECT_EQ(karakter->currentFrame(), frameOf(*karakter, "bicara"));
  EXPECT_EQ(fx.frame(), 6520);
  EXPECT_FALSE(fx.st->root().isPlaying());
}

// [SECTION] Event kinds and the ways back

TEST_F(Lessons, ControlsAnswerTouchBeginInTheBooksAndClickElsewhere) {
  struct Case {
    const char* scene;
    const char* control;
    const char* handler;
    const char* kind;  // the one event kind it answers
  };
  const Case cases[] = {
      {"fathah", "btnkea1", "kea1", "TouchBegin"},
      {"kasrah", "btn_kembalikasrah", "kembalikasrah", "TouchBegin"},
      {"dhammah", "btnkec1", "kec1", "TouchBegin"},
      {"perkenalan", "mc_alif", "kemc_alif", "Click"},
      {"perkenalan", "btn_kembaliperkenalan", "kekembaliperkenalan", "Click"},
      {"tahap2_2", "btn_ketahap2_2b", "kebtntahap2_2b", "Click"},
      {"tahap2_3", "tahap2_3a", "ketahap2_3a", "Click"},
      {"tahap2_1", "btn_kembalitahap2_1", "kekembalitahap2_1", "Click"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    if (std::string(c.scene).rfind("tahap2_", 0) == 0)
      fx.st->root().stopAt(1, c.scene);
    else
      open(c.scene);
    const std::size_t mark = fx.trace.lines.size();
    const bool onTouch = std::string(c.kind) == "TouchBegin";
    DisplayObject* control = shown(c.control);
    ASSERT_NE(control, nullptr);
    const stage::Rect r = control->stageBounds();
    fx.st->pointerDown(r.x + r.w / 2, r.y + r.h / 2);
    EXPECT_EQ(ran(c.handler, c.kind, mark), onTouch ? 1 : 0) << "on the press";
    fx.st->pointerUp(r.x + r.w / 2, r.y + r.h / 2);
    EXPECT_EQ(ran(c.handler, c.kind, mark), 1) << "after the release";
    EXPECT_EQ(ran(c.handler, onTouch ? "Click" : "TouchBegin", mark), 0);
  }
  // Inside a book, a page's buttons answer TouchBegin too.
  open("fathah");
  fx.st->root().stopAt("a1a");
  fx.run("touch btn_ba\nexpect text txt_bilang ba\nlift");
}

TEST_F(Lessons, LeavingALessonStopsNoSoundAndTakesTheRoadToItsMenu) {
  struct Case {
    const char* scene;
    const char* heard;  // taps first, so a sound plays (in the books, on page 1 and back to the cover)
    const char* leave;
    std::vector<const char*> handlers;  // in the order they run
    const char* label;                  // where the road back starts, in "menudepan"
    int frame;
  };
  const Case cases[] = {
      {"perkenalan", "tap mc_jim", "btn_kembaliperkenalan", {"kekembaliperkenalan", "munculiklan4"}, "menu", 131},
      {"kasrah",
       "tap btnkeb1\nseconds 0.3\ntap btn_i\ntap btnkembali1b1",
       "btn_kembalikasrah",
       {"kembalikasrah", "munculiklan1"},
       "menu",
       131},
      {"fathah",
       "tap btnkea1\nseconds 0.3\ntap btn_a\ntap btnkembali1a1",
       "btn_kembalifathah",
       {"kembalifathah", "munculiklan2"},
       "menu",
       131},
      {"dhammah",
       "tap btnkec1\nseconds 0.3\ntap btn_u\ntap btnkembali1c1",
       "btn_kembalidhammah",
       {"kembalidhammah", "munculiklan3"},
       "menu",
       131},
      {"tahap2_1", "tap tahap2_1b", "btn_kembalitahap2_1", {"kekembalitahap2_1"}, "loadingtahap2", 521},
      {"tahap2_2", "tap tahap2_2c", "btn_kembalitahap2_2", {"kekembalitahap2_2"}, "loadingtahap2", 521},
      {"tahap2_3", "tap tahap2_3b", "btn_kembalitahap2_3", {"kekembalitahap2_3"}, "loadingtahap2", 521},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    if (std::string(c.scene).rfind("tahap2_", 0) == 0)
      fx.st->root().stopAt(1, c.scene);
    else
      open(c.scene);
    fx.run(c.heard + ("\n" + kLook));
    ASSERT_FALSE(fx.sound.playing.empty());
    const std::size_t mark = fx.trace.lines.size();
    fx.run(std::string("tap ") + c.leave);
    std::size_t at = mark;
    for (const char* h : c.handlers) {
      while (at < fx.trace.lines.size() &&
             fx.trace.lines[at].find(std::string("\"name\":\"") + h + "\"") == std::string::npos)
        ++at;
      EXPECT_LT(at, fx.trace.lines.size()) << h << " did not run, or ran out of order";
    }
    EXPECT_EQ(fx.st->root().currentScene().name, "menudepan");
    EXPECT_EQ(fx.frame(), c.frame);
    EXPECT_TRUE(fx.st->root().frameHasLabel(c.label));
    EXPECT_TRUE(fx.st->root().isPlaying()) << "the road to the menu plays on";
    EXPECT_EQ(fx.sound.stops, 0);
    EXPECT_EQ(traced("stopAllSounds"), 0);
  }
}

// [SECTION] The lessons' assets

bool inLessons(const stage::PlacementDef& p) {
  return (p.first >= 5322 && p.last <= 5550) || (p.first >= 6425 && p.last <= 6724);
}

TEST_F(Lessons, TapTargetsAreLargeAndApartAndEveryLetterSyllableAndItemIsHeard) {
  const auto& kids = fx.def->root.children;
  std::set<std::string> heard;
  for (const auto& p : kids) {
    if (!inLessons(p) || !p.tapEnabled) continue;
    SCOPED_TRACE(p.name);
    EXPECT_GE(p.w, 96);
    EXPECT_GE(p.h, 96);
    EXPECT_GE(p.x, 0);
    EXPECT_GE(p.y, 0);
    EXPECT_LE(p.x + p.w, 800);
    EXPECT_LE(p.y + p.h, 1280);
    for (const auto& q : kids) {
      if (&q == &p || !q.tapEnabled || q.last < p.first || q.first > p.last) continue;
      const stage::Rect a{p.x - 5, p.y - 5, p.w + 10, p.h + 10}, b{q.x, q.y, q.w, q.h};
      EXPECT_FALSE(a.overlaps(b)) << "too close to " << q.name;
    }
    const bool spoken = kTexts.count(p.name) != 0 || p.name.rfind("mc_", 0) == 0 ||
                        (p.name.rfind("tahap2_", 0) == 0 && p.kind == stage::ObjectKind::Clip);
    if (spoken) {
      ASSERT_GE(p.tapSound, 0) << "is not heard when tapped";
      const auto& s = fx.def->sounds[p.tapSound];
      EXPECT_TRUE(std::filesystem::is_regular_file(s.file)) << s.file;
      heard.insert(p.name);
    }
  }
  EXPECT_EQ(heard.size(), kTexts.size() + 29 + 68);

  // The first screen of every lesson takes away a banner that a menu left showing.
  const int symbol = fx.def->symbolIndex("iklanjauh");
  ASSERT_GE(symbol, 0);
  for (int first : {5520, 5322, 5376, 5466, 6425, 6520, 6635}) {
    int ads = 0;
    for (const auto& p : kids) ads += p.symbol == symbol && p.first <= first && first <= p.last;
    EXPECT_EQ(ads, 1) << "frame " << first;
  }

  // Every synthesized sound that the table lists is declared for the app, and its file is committed.
  const std::filesystem::path table = std::filesystem::path(HIJAIYAH_ASSETS_DIR) / "../tools/sounds/lessons.tsv";
  std::ifstream in(table);
  ASSERT_TRUE(in) << table;
  int rows = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const std::string name = line.substr(0, line.find('\t'));
    const int idx = fx.def->soundIndex(name);
    ASSERT_GE(idx, 0) << name << " is made but not declared";
    EXPECT_TRUE(std::filesystem::is_regular_file(fx.def->sounds[idx].file)) << name;
    ++rows;
  }
  EXPECT_GE(rows, 29 + 68);
}

}  // namespace
