/*
 * Constant tables that lessons.cpp turns into frame scripts and handlers; nothing here runs logic
 * of its own. The letter and syllable tables are read by position, so their rows must stay in the
 * order of the Letter enum and the columns in that of Vowel. The page tables name letters only,
 * and the binder joins each to its syllable through the book's vowel. Handler names are mostly cut
 * from the button names, so a changed button string changes the handler name with it.
 */
#include "lessons/tables.hpp"

namespace lessons {

// Indexed like Letter, so kLetterNames[kTsa] is "tsa", from which the introduction forms clip
// "mc_tsa", handler "kemc_tsa" and label "tsa_jalan". Names must differ, hence "ha" and "hha". A
// list shorter than kLetterCount would still compile and leave null pointers at its end, which
// cannot be made into a std::string.
const std::array<const char*, kLetterCount> kLetterNames = {
    "alif", "ba",  "ta",  "tsa",   "jim", "ha",  "kha", "dal", "dzal", "ra",  "zai", "sin", "syin",   "shad", "dhad",
    "tha",  "zha", "ain", "ghain", "fa",  "qaf", "kaf", "lam", "mim",  "nun", "waw", "hha", "hamzah", "ya",
};

// The texts are the app's own spelling: "tho" and "zho" for tha and zha, syin's "shi" and "shu"
// like shad's, hha like ha, hamzah like alif, and ain's vowel followed by a backquote.
const std::array<std::array<Syllable, 3>, kLetterCount> kSyllables = {{
    {{{"btn_a", "a"}, {"btn_i", "i"}, {"btn_u", "u"}}},
    {{{"btn_ba", "ba"}, {"btn_bi", "bi"}, {"btn_bu", "bu"}}},
    {{{"btn_ta", "ta"}, {"btn_ti", "ti"}, {"btn_tu", "tu"}}},
    {{{"btn_tsa", "tsa"}, {"btn_tsi", "tsi"}, {"btn_tsu", "tsu"}}},
    {{{"btn_ja", "ja"}, {"btn_ji", "ji"}, {"btn_ju", "ju"}}},
    {{{"btn_ha", "ha"}, {"btn_hi", "hi"}, {"btn_hu", "hu"}}},
    {{{"btn_kha", "kha"}, {"btn_khi", "khi"}, {"btn_khu", "khu"}}},
    {{{"btn_da", "da"}, {"btn_di", "di"}, {"btn_du", "du"}}},
    {{{"btn_dza", "dza"}, {"btn_dzi", "dzi"}, {"btn_dzu", "dzu"}}},
    {{{"btn_ra", "ra"}, {"btn_ri", "ri"}, {"btn_ru", "ru"}}},
    {{{"btn_za", "za"}, {"btn_zi", "zi"}, {"btn_zu", "zu"}}},
    {{{"btn_sa", "sa"}, {"btn_si", "si"}, {"btn_su", "su"}}},
    {{{"btn_sya", "sya"}, {"btn_syi", "shi"}, {"btn_syu", "shu"}}},
    {{{"btn_sha", "sha"}, {"btn_shi", "shi"}, {"btn_shu", "shu"}}},
    {{{"btn_dha", "dha"}, {"btn_dhi", "dhi"}, {"btn_dhu", "dhu"}}},
    {{{"btn_tha", "tho"}, {"btn_thi", "thi"}, {"btn_thu", "thu"}}},
    {{{"btn_zha", "zho"}, {"btn_zhi", "zhi"}, {"btn_zhu", "zhu"}}},
    {{{"btn_ain", "a`"}, {"btn_aiin", "i`"}, {"btn_aun", "u`"}}},
    {{{"btn_ga", "ga"}, {"btn_gi", "gi"}, {"btn_gu", "gu"}}},
    {{{"btn_fa", "fa"}, {"btn_fi", "fi"}, {"btn_fu", "fu"}}},
    {{{"btn_qa", "qa"}, {"btn_qi", "qi"}, {"btn_qu", "qu"}}},
    {{{"btn_ka", "ka"}, {"btn_ki", "ki"}, {"btn_ku", "ku"}}},
    {{{"btn_la", "la"}, {"btn_li", "li"}, {"btn_lu", "lu"}}},
    {{{"btn_ma", "ma"}, {"btn_mi", "mi"}, {"btn_mu", "mu"}}},
    {{{"btn_na", "na"}, {"btn_ni", "ni"}, {"btn_nu", "nu"}}},
    {{{"btn_wa", "wa"}, {"btn_wi", "wi"}, {"btn_wu", "wu"}}},
    {{{"btn_hha", "ha"}, {"btn_hhi", "hi"}, {"btn_hhu", "hu"}}},
    {{{"btn_hamzah", "a"}, {"btn_hamzahi", "i"}, {"btn_hamzahu", "u"}}},
    {{{"btn_ya", "ya"}, {"btn_yi", "yi"}, {"btn_yu", "yu"}}},
}};

namespace {

// Kasrah: its last page's buttons write without starting the character, which does not stand there.
constexpr HarakatPage kKasrahPages[] = {
    {"b1", {kAlif, kBa, kTa}, "btnkeb2", "b2", "btnkembali1b1", nullptr},
    {"b2", {kTsa, kJim, kHa}, "btnkeb3", "b3", "btnkembalib1", "b1"},
    {"b3", {kKha, kDal, kDzal}, "btnkeb4", "b4", "btnkembalib2", "b2"},
    {"b4", {kRa, kZai, kSin}, "btnkeb5", "b5", "btnkembalib3", "b3"},
    {"b5", {kSyin, kShad, kDhad}, "btnkeb6", "b6", "btnkembalib4", "b4"},
    {"b6", {kTha, kZha, kAin}, "btnkeb7", "b7", "btnkembalib5", "b5"},
    {"b7", {kGhain, kFa, kQaf}, "btnkeb8", "b8", "btnkembalib6", "b6"},
    {"b8", {kKaf, kLam, kMim}, "btnkeb9", "b9", "btnkembalib7", "b7"},
    {"b9", {kNun, kWaw, kHha}, "btnkeb10", "b10", "btnkembalib8", "b8"},
    {"b10", {kHamzah, kYa}, nullptr, nullptr, "btnkembalib9", "b9", false},
};

// Fathah: the labels skip 4 and 6, and so do the next and back buttons' targets; the last three
// pages put letters of like sound together, on the same buttons as before.
constexpr HarakatPage kFathahPages[] = {
    {"a1a", {kAlif, kBa, kTa}, "btnkea2", "a2a", "btnkembali1a1", nullptr},
    {"a2a", {kTsa, kJim, kHa}, "btnkea3", "a3a", "btnkembalia1", "a1a"},
    {"a3a", {kKha, kDal, kDzal}, "btnkea4", "a5a", "btnkembalia2", "a2a"},
    {"a5a", {kRa, kZai, kSin}, "btnkea6", "a7a", "btnkembalia4", "a3a"},
    {"a7a", {kSyin, kShad, kDhad}, "btnkea8", "a8a", "btnkembalia6", "a5a"},
    {"a8a", {kTha, kZha, kAin}, "btnkea9", "a9a", "btnkembalia7", "a7a"},
    {"a9a", {kGhain, kFa, kQaf}, "btnkea10", "a10a", "btnkembalia8", "a8a"},
    {"a10a", {kKaf, kLam, kMim}, "btnkea11", "a11a", "btnkembalia9", "a9a"},
    {"a11a", {kNun, kWaw, kHha}, "btnkea12", "a12a", "btnkembalia10", "a10a"},
    {"a12a", {kHamzah, kYa}, "btnkea13", "a13a", "btnkembalia11", "a11a"},
    {"a13a", {kTsa, kSyin, kSin}, "btnkea14", "a14a", "btnkembalia12", "a12a"},
    {"a14a", {kTha, kZha, kTa}, "btnkea15", "a15a", "btnkembalia13", "a13a"},
    {"a15a", {kZha, kZai, kDzal}, nullptr, nullptr, "btnkembalia14", "a14a"},
};

// Dhammah: the labels run c1 to c10 without gaps, and talks keeps its default on the last page
// too. On c2, "btnkec3" loses "btn" to give handler "kec3", which stops at c3, and "btnkembalic1"
// gives "kekembalic1", which stops at c1. The extra 1 in "btnkembali1c1" keeps the way to the
// cover apart from that button.
constexpr HarakatPage kDhammahPages[] = {
    {"c1", {kAlif, kBa, kTa}, "btnkec2", "c2", "btnkembali1c1", nullptr},
    {"c2", {kTsa, kJim, kHa}, "btnkec3", "c3", "btnkembalic1", "c1"},
    {"c3", {kKha, kDal, kDzal}, "btnkec4", "c4", "btnkembalic2", "c2"},
    {"c4", {kRa, kZai, kSin}, "btnkec5", "c5", "btnkembalic3", "c3"},
    {"c5", {kSyin, kShad, kDhad}, "btnkec6", "c6", "btnkembalic4", "c4"},
    {"c6", {kTha, kZha, kAin}, "btnkec7", "c7", "btnkembalic5", "c5"},
    {"c7", {kGhain, kFa, kQaf}, "btnkec8", "c8", "btnkembalic6", "c6"},
    {"c8", {kKaf, kLam, kMim}, "btnkec9", "c9", "btnkembalic7", "c7"},
    {"c9", {kNun, kWaw, kHha}, "btnkec10", "c10", "btnkembalic8", "c8"},
    {"c10", {kHamzah, kYa}, nullptr, nullptr, "btnkembalic9", "c9"},
};

}  // namespace

// The order is not that of Vowel, so a book is never found by its vowel; the second field picks
// the syllable column instead. Each book has its own munculiklan number, 1 to 3, and the
// introduction uses 4. A book needs at least one page, because the cover's next button takes the
// label of pages.front().
const std::array<HarakatBook, 3> kHarakatBooks = {{
    {"kasrah", kKasrah, 5322, "btn_kembalikasrah", "kembalikasrah", "munculiklan1", "btnkeb1", kKasrahPages},
    {"fathah", kFathah, 5376, "btn_kembalifathah", "kembalifathah", "munculiklan2", "btnkea1", kFathahPages},
    {"dhammah", kDhammah, 5466, "btn_kembalidhammah", "kembalidhammah", "munculiklan3", "btnkec1", kDhammahPages},
}};

// Number, items per page, pages. Items are lettered through the whole book, so items times pages
// must not pass 26: books 1 and 2 reach 24 (a to x), book 3 reaches 20 (a to t). In book 3 the
// fourth page, d, holds items 3 * 2 = 6 and 7, "tahap2_3g" and "tahap2_3h".
const std::array<ReadingBook, 3> kReadingBooks = {{
    {1, 3, 8},
    {2, 3, 8},
    {3, 2, 10},
}};

}  // namespace lessons
