// The lessons' data: the letter order, the syllable texts and the page tables of every book.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>

namespace lessons {

// The 29 letters in teaching order; every book and the introduction follow it.
// clang-format off
enum Letter : std::uint8_t {
  kAlif, kBa, kTa, kTsa, kJim, kHa, kKha, kDal, kDzal, kRa, kZai, kSin, kSyin, kShad, kDhad,
  kTha, kZha, kAin, kGhain, kFa, kQaf, kKaf, kLam, kMim, kNun, kWaw, kHha, kHamzah, kYa,
};
// clang-format on
constexpr int kLetterCount = 29;

// Letter names as the introduction's clips, handlers and labels are formed from them.
extern const std::array<const char*, kLetterCount> kLetterNames;

enum Vowel : std::uint8_t { kFathah, kKasrah, kDhammah };

struct Syllable {
  const char* button;  // btn_<syllable>
  const char* text;    // what its handler writes into txt_bilang
};

// One row per letter, by Letter; columns by Vowel.
extern const std::array<std::array<Syllable, 3>, kLetterCount> kSyllables;

// The two or three letters of a page, in the order its script attaches their buttons.
struct PageLetters {
  constexpr PageLetters(std::initializer_list<Letter> l) {
    for (Letter x : l) at[n++] = x;
  }
  const Letter* begin() const { return at.data(); }
  const Letter* end() const { return at.data() + n; }
  std::array<Letter, 3> at{};
  int n = 0;
};

struct HarakatPage {
  const char* label;  // the page's frame, whose script binds its controls
  PageLetters letters;
  const char* next;        // next button, or nullptr on the last page
  const char* nextTarget;  // label it stops at
  const char* back;        // back button
  const char* backTarget;  // label it stops at, or nullptr for the cover (frame 1 of the scene)
  bool talks = true;       // whether its syllable buttons start karakter
};

struct HarakatBook {
  const char* scene;
  Vowel vowel;
  int cover;               // global frame of the cover, frame 1 of the scene
  const char* menuButton;  // the cover's way back to the lesson menu
  const char* menuHandler;
  const char* leave;      // the munculiklan<N> that the menu handler calls
  const char* coverNext;  // the cover's next button, to the first page
  std::span<const HarakatPage> pages;
};

extern const std::array<HarakatBook, 3> kHarakatBooks;

// A stage-2 reading book: scene "tahap2_<n>"; its pages (labels "tahap2_<n>a", "tahap2_<n>b", ...) and
// its items a, b, c, ... (running through the whole book) are named by rule from these.
struct ReadingBook {
  int n;
  int itemsPerPage;
  int pages;
};

extern const std::array<ReadingBook, 3> kReadingBooks;

// The letter introduction's screen.
constexpr int kIntroductionFrame = 5520;

}  // namespace lessons
