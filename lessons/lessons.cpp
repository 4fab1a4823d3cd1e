#include "lessons/lessons.hpp"

#include <set>
#include <string>
#include <vector>

#include "lessons/tables.hpp"

// [SECTION] Shared: controls, page turns, the ways back
// [SECTION] The letter introduction
// [SECTION] The harakat books
// [SECTION] The stage-2 reading books

namespace lessons {

namespace {

using stage::Event;
using stage::EventKind;

// An object of a screen and the handler that the screen's script attaches to it.
struct Control {
  std::string object, handler;
};

class Lessons final : public app::Module {
 public:
  explicit Lessons(app::AppTimeline& app) : app_(app) {
    bindIntroduction();
    std::set<std::string> syllablesDefined;  // the fathah book shows nine of its buttons twice
    for (const auto& book : kHarakatBooks) bindHarakatBook(book, syllablesDefined);
    for (const auto& book : kReadingBooks) bindReadingBook(book);
  }

 private:
  // [SECTION] Shared

  // A screen's script: optionally stops, then attaches its controls in order, all for one event kind.
  void screen(stage::Target frame, bool stops, EventKind kind, std::vector<Control> controls) {
    auto script = [this, stops, kind, controls = std::move(controls)] {
      if (stops) app_.stop();
      for (const auto& c : controls) app_.obj(c.object).on(kind, c.handler);
    };
    app_.script(frame, std::move(script));
  }

  // A next or back button: stops at a page's label, or at frame 1 of the current scene (the cover).
  void definePageTurn(const std::string& handler, std::string label) {
    app_.handler(handler, [this, label = std::move(label)](const Event&) {
      if (label.empty())
        app_.stopAt(1);
      else
        app_.stopAt(label);
    });
  }

  // A stage-1 lesson's way back calls its munculiklan<N>, which plays the run from "menu" to the lesson
  // menu. The call goes through the stage so the trace shows it like any handler.
  void defineWayToMenu(const std::string& handler, const std::string& via) {
    app_.handler(via, [this](const Event&) { app_.playFrom("menu", "menudepan"); });
    const stage::HandlerId id = app_.stage().handlerId(via);
    app_.handler(handler, [this, id](const Event& ev) { app_.stage().deliver(id, ev); });
  }

  // [SECTION] The letter introduction

  void bindIntroduction() {
    defineWayToMenu("kekembaliperkenalan", "munculiklan4");
    std::vector<Control> controls{{"btn_kembaliperkenalan", "kekembaliperkenalan"}};
    for (const char* letter : kLetterNames) {
      const std::string name = letter;
      controls.push_back({"mc_" + name, "kemc_" + name});
      app_.handler("kemc_" + name, [this, clip = "mc_" + name, label = name + "_jalan"](const Event&) {
        app_.obj(clip).playFrom(label);
      });
    }
    screen(kIntroductionFrame, true, EventKind::Click, std::move(controls));
  }

  // [SECTION] The harakat books

  void bindHarakatBook(const HarakatBook& book, std::set<std::string>& syllablesDefined) {
    defineWayToMenu(book.menuHandler, book.leave);
    const std::string coverNext = book.coverNext;
    definePageTurn(nextHandler(coverNext), book.pages.front().label);
    // The cover attaches its way back before it stops, then its next button.
    app_.script(book.cover, [this, menu = Control{book.menuButton, book.menuHandler},
                             next = Control{coverNext, nextHandler(coverNext)}] {
      app_.obj(menu.object).on(EventKind::TouchBegin, menu.handler);
      app_.stop();
      app_.obj(next.object).on(EventKind::TouchBegin, next.handler);
    });

    for (const HarakatPage& page : book.pages) {
      std::vector<Control> controls;
      if (page.next != nullptr) {
        controls.push_back({page.next, nextHandler(page.next)});
        definePageTurn(controls.back().handler, page.nextTarget);
      }
      controls.push_back({page.back, "ke" + std::string(page.back).substr(3)});  // btnkembali.. -> kekembali..
      definePageTurn(controls.back().handler, page.backTarget != nullptr ? page.backTarget : "");
      for (Letter letter : page.letters) {
        const Syllable& s = kSyllables[letter][book.vowel];
        controls.push_back({s.button, "ke" + std::string(s.button)});
        if (syllablesDefined.insert(s.button).second)
          app_.handler(controls.back().handler, [this, &s, talks = page.talks](const Event&) { say(s, talks); });
      }
      // Pages are only entered by stopAt, so their scripts do not stop.
      screen(page.label, false, EventKind::TouchBegin, std::move(controls));
    }
  }

  static std::string nextHandler(const std::string& button) { return button.substr(3); }  // btnke.. -> ke..

  // A syllable button: writes its text, then the character says it.
  void say(const Syllable& s, bool talks) {
    app_.obj("txt_bilang").setText(s.text);
    if (talks) app_.obj("karakter").playFrom("bicara");
  }

  // [SECTION] The stage-2 reading books: pages a, b, c ... and items a, b, c ... through the book.

  void bindReadingBook(const ReadingBook& book) {
    const std::string scene = "tahap2_" + std::to_string(book.n);
    const Control toMenu{"btn_kembali" + scene, "kekembali" + scene};
    app_.handler(toMenu.handler, [this](const Event&) { app_.playFrom("loadingtahap2", "menudepan"); });

    const int pages = book.pages;
    auto pageName = [&](int p) { return scene + static_cast<char>('a' + (p + pages) % pages); };
    for (int p = 0; p < pages; ++p) {
      std::vector<Control> controls;
      for (int i = 0; i < book.itemsPerPage; ++i) {
        const std::string item = scene + static_cast<char>('a' + p * book.itemsPerPage + i);
        controls.push_back({item, "ke" + item});
        app_.handler("ke" + item, [this, item](const Event&) { read(item); });
      }
      const std::string next = pageName(p + 1), back = pageName(p - 1);  // the last page's next wraps to a
      controls.push_back({"btn_ke" + next, "kebtn" + next});
      definePageTurn(controls.back().handler, next);
      if (p == 0) {
        controls.push_back(toMenu);
      } else {
        controls.push_back({"btn_balik" + back, "balik" + back});
        definePageTurn(controls.back().handler, back);
      }
      screen(pageName(p), true, EventKind::Click, std::move(controls));
    }
  }

  // An item plays from its own frame 2 while the character talks.
  void read(const std::string& item) {
    app_.obj(item).playFrom(2);
    app_.obj("karakter").playFrom("bicara");
  }

  app::AppTimeline& app_;
};

}  // namespace

std::unique_ptr<app::Module> makeLessons(app::AppTimeline& app) { return std::make_unique<Lessons>(app); }

}  // namespace lessons
