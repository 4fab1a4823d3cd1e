#include "front_ends/window/front_end.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "front_ends/window/offscreen.hpp"
#include "front_ends/window/painter.hpp"
#include "front_ends/window/sound.hpp"

namespace stage::sdl {

namespace {

// After a stall longer than this (a dragged window, a suspended process) the clock skips ahead
// instead of running every interval it missed at once.
constexpr std::int64_t kMaxCatchUpUs = 250'000;

// The OpenGL renderer's name, from a context on a hidden window; empty when there is no OpenGL.
std::string openGlRenderer() {
  SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (probe == nullptr) return "";
  std::string name;
  if (SDL_GLContext gl = SDL_GL_CreateContext(probe)) {
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned kGlRenderer = 0x1F01;
    if (auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString")))
      if (const unsigned char* r = get(kGlRenderer)) name = reinterpret_cast<const char*>(r);
    SDL_GL_DeleteContext(gl);
  }
  SDL_DestroyWindow(probe);
  return name;
}

#if defined(__linux__) && !defined(__ANDROID__)
// Without a render node there is no GPU, and the probe's software OpenGL would cost start-up time
// and memory it never gives back.
bool gpuRenderNode() {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec))
    if (e.path().filename().string().starts_with("renderD")) return true;
  return false;
}
#else
bool gpuRenderNode() { return true; }
#endif

bool softwareGl(const std::string& renderer) {
  for (const char* s : {"llvmpipe", "softpipe", "swrast", "software", "Software"})
    if (renderer.find(s) != std::string::npos) return true;
  return false;
}

// How frames reach the screen, chosen once at start. `Gpu`: the accelerated renderer draws into a
// canvas texture that is copied to the window. `Surface`: SDL's software renderer draws straight into
// the window's own pixels, and only the boxes that changed are pushed to the display; where OpenGL
// is itself software, compositing a whole window texture every frame is what costs.
enum class Present { Gpu, Surface };

// A forced choice stands; otherwise (auto) the surface unless the OpenGL is a GPU's.
Present choosePresent(Presentation asked, std::string& why) {
  if (asked == Presentation::Gpu) return why = "forced by --present gpu", Present::Gpu;
  if (asked == Presentation::Surface) return why = "forced by --present surface", Present::Surface;
  if (!gpuRenderNode()) return why = "no GPU render node", Present::Surface;
  const std::string gl = openGlRenderer();
  if (gl.empty()) return why = "no OpenGL", Present::Surface;
  if (softwareGl(gl)) return why = "OpenGL is software: " + gl, Present::Surface;
  return why = "OpenGL: " + gl, Present::Gpu;
}

class Window final : public Device {
 public:
  ~Window() override {
    painter_.reset();
    fonts_.reset();
    if (canvas_ != nullptr) SDL_DestroyTexture(canvas_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    sound_.reset();
    if (window_ != nullptr) SDL_Quit();
  }

  bool open(const StageDef& def, Presentation presentation, std::string& error) {
    def_ = &def;
#if defined(__GLIBC__)
    // Art and decoded sounds are large blocks made and let go as screens change; given back to the
    // system when freed, they leave no holes in the heap, so memory stays flat over a long session.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024);
#endif
    // One tap per touch or click: SDL must not make mouse events from touches, nor the reverse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    const std::string headless = "; to run without one: hijaiyah --headless [--script FILE]";
#if defined(__linux__) && !defined(__ANDROID__)
    // Probing for a display that is not there makes the display libraries print errors of their own.
    if (std::getenv("SDL_VIDEODRIVER") == nullptr && std::getenv("DISPLAY") == nullptr &&
        std::getenv("WAYLAND_DISPLAY") == nullptr) {
      error = "no display could be opened (neither DISPLAY nor WAYLAND_DISPLAY is set)" + headless;
      return false;
    }
#endif
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      error = std::string("no display could be opened (") + SDL_GetError() + ")" + headless;
      return false;
    }
    // With no display SDL falls back to drivers that show nothing; only someone who asks for one
    // (SDL_VIDEODRIVER) gets it.
    const std::string driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") && (asked == nullptr || driver != asked)) {
      SDL_Quit();
      error = std::string("no display could be opened (only SDL's ") + driver + " driver works)" + headless;
      return false;
    }
    SDL_Rect usable{0, 0, def.width, def.height};
    SDL_GetDisplayUsableBounds(0, &usable);
    const int h = std::max(160, std::min(def.height, usable.h * 92 / 100));
    const int w = h * def.width / def.height;
    std::string why;
    mode_ = choosePresent(presentation, why);
    // The window's surface must be the display's own shared image, not a texture SDL composites.
    if (mode_ == Present::Surface) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    window_ = SDL_CreateWindow("Hijaiyah", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ != nullptr)
      renderer_ = SDL_CreateRenderer(window_, -1, mode_ == Present::Surface ? SDL_RENDERER_SOFTWARE : 0);
    std::cerr << "hijaiyah: presenting "
              << (mode_ == Present::Surface ? "changed boxes of the window surface" : "through the GPU renderer")
              << " (" << why << ")\n";
    if (renderer_ == nullptr) {
      error = std::string("no window could be opened (") + SDL_GetError() + ")" + headless;
      if (window_ != nullptr) SDL_DestroyWindow(window_);
      window_ = nullptr;
      SDL_Quit();
      return false;
    }
    fonts_ = std::make_unique<Fonts>(FontFiles::fromBuild());
    painter_ = std::make_unique<Painter>(renderer_, *fonts_);
    if (mode_ == Present::Surface) painter_->drawInto([w = window_] { return SDL_GetWindowSurface(w); });
    painter_->useAdLooks(def);
    sound_ = std::make_unique<MixerSound>();
    sound_->open(def);
    return true;
  }

  SoundOutput* sound() override { return sound_.get(); }
  LinkOpener* links() override { return &links_; }

  int run(Stage& stage) override {
    const Uint64 start = SDL_GetPerformanceCounter();
    const double usPerTick = 1e6 / static_cast<double>(SDL_GetPerformanceFrequency());
    std::int64_t skipped = 0, last = 0;
    auto clock = [&] {
      return static_cast<std::int64_t>(static_cast<double>(SDL_GetPerformanceCounter() - start) * usPerTick) - skipped;
    };
    const auto frameUs = static_cast<std::int64_t>(1e6 / def_->fps);
    bool redraw = true;
    while (!stage.exited()) {
      std::int64_t now = clock();
      if (now - last > kMaxCatchUpUs) {
        skipped += now - last - frameUs;
        now = clock();
      }
      last = now;
      stage.advanceTo(now);
      if (stage.exited()) break;
      present(stage, redraw);
      redraw = false;
      // Sleep in the event queue until the next interval or timer tick is due.
      const std::int64_t waitUs = stage.nextDueUs() - clock();
      SDL_Event e;
      bool got =
          waitUs > 0 ? SDL_WaitEventTimeout(&e, static_cast<int>((waitUs + 999) / 1000)) != 0 : SDL_PollEvent(&e) != 0;
      while (got && !stage.exited()) {
        redraw |= handle(e, stage);
        got = SDL_PollEvent(&e) != 0;
      }
    }
    return 0;
  }

 private:
  void present(Stage& stage, bool exposed) {
    if (mode_ == Present::Surface) {
      presentSurface(stage, exposed);
      return;
    }
    presentGpu(stage, exposed);
  }

  // The window surface keeps its pixels until it is resized, so a frame draws and pushes only the
  // boxes that changed; an exposed window gets the same pixels again.
  void presentSurface(Stage& stage, bool exposed) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const bool fresh = w != canvasW_ || h != canvasH_ || resized_;
    canvasW_ = w;
    canvasH_ = h;
    resized_ = false;
    const bool drew = painter_->paint(stage.root(), view(), fresh, true, stage.ads().view());
    if (!drew && !exposed) return;
    SDL_RenderFlush(renderer_);
    if (exposed || painter_->drewWholeOutput()) {
      SDL_UpdateWindowSurface(window_);
      return;
    }
    rects_.clear();
    for (const Painter::Box& b : painter_->drawnBoxes()) rects_.push_back({b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0});
    SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
  }

  // The frame is painted into a canvas texture that keeps its pixels, so a frame redraws only what
  // changed; the canvas then goes to the window. A renderer without target textures gets whole frames.
  void presentGpu(Stage& stage, bool exposed) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    bool fresh = false;
    if (SDL_RenderTargetSupported(renderer_) && (canvas_ == nullptr || w != canvasW_ || h != canvasH_)) {
      if (canvas_ != nullptr) SDL_DestroyTexture(canvas_);
      canvas_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
      canvasW_ = w;
      canvasH_ = h;
      fresh = true;
    }
    if (canvas_ == nullptr) {
      if (painter_->paint(stage.root(), view(), exposed, false, stage.ads().view())) SDL_RenderPresent(renderer_);
      return;
    }
    SDL_SetRenderTarget(renderer_, canvas_);
    const bool drew = painter_->paint(stage.root(), view(), fresh || lostTargets_, true, stage.ads().view());
    SDL_SetRenderTarget(renderer_, nullptr);
    lostTargets_ = false;
    if (!drew && !exposed) return;
    SDL_SetTextureBlendMode(canvas_, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer_, canvas_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
  }

  View view() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return fitStage(w, h, def_->width, def_->height);
  }

  // A point in window coordinates (or, for touches, fractions of the window) on the stage. High-DPI
  // windows have more output pixels than window coordinates.
  void toStage(float wx, float wy, bool fraction, float& sx, float& sy) const {
    int ww = 1, wh = 1, pw = 1, ph = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &pw, &ph);
    const View v = view();
    const float px =
        fraction ? wx * static_cast<float>(pw) : wx * static_cast<float>(pw) / static_cast<float>(std::max(1, ww));
    const float py =
        fraction ? wy * static_cast<float>(ph) : wy * static_cast<float>(ph) / static_cast<float>(std::max(1, wh));
    sx = v.stageX(px);
    sy = v.stageY(py);
  }

  // Returns true when the window must be drawn again whatever the stage shows.
  bool handle(const SDL_Event& e, Stage& stage) {
    float x = 0, y = 0;
    switch (e.type) {
      case SDL_QUIT:
        stage.exitApp();
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) resized_ = true;
        return e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
               e.window.event == SDL_WINDOWEVENT_RESTORED;
      case SDL_KEYDOWN:
        if (e.key.repeat == 0 &&
            (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE || e.key.keysym.scancode == SDL_SCANCODE_AC_BACK))
          stage.pressBack();
        break;
      // One pointer at a time: a second finger, or the mouse while a finger is down, is ignored.
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || finger_ || mouse_) break;
        mouse_ = true;
        toStage(static_cast<float>(e.button.x), static_cast<float>(e.button.y), false, x, y);
        stage.pointerDown(x, y);
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouse_) break;
        mouse_ = false;
        toStage(static_cast<float>(e.button.x), static_cast<float>(e.button.y), false, x, y);
        stage.pointerUp(x, y);
        break;
      case SDL_FINGERDOWN:
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || finger_ || mouse_) break;
        finger_ = true;
        fingerId_ = e.tfinger.fingerId;
        toStage(e.tfinger.x, e.tfinger.y, true, x, y);
        stage.pointerDown(x, y);
        break;
      case SDL_FINGERUP:
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || !finger_ || e.tfinger.fingerId != fingerId_) break;
        finger_ = false;
        toStage(e.tfinger.x, e.tfinger.y, true, x, y);
        stage.pointerUp(x, y);
        break;
      default:
        break;
    }
    return false;
  }

  const StageDef* def_ = nullptr;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<Fonts> fonts_;
  std::unique_ptr<Painter> painter_;
  SDL_Texture* canvas_ = nullptr;
  int canvasW_ = 0, canvasH_ = 0;
  bool lostTargets_ = false;
  Present mode_ = Present::Gpu;
  bool resized_ = false;
  std::vector<SDL_Rect> rects_;
  std::unique_ptr<MixerSound> sound_;
  BrowserLinks links_;
  bool mouse_ = false, finger_ = false;
  SDL_FingerID fingerId_ = 0;
};

}  // namespace

std::unique_ptr<Device> openWindow(const StageDef& def, Presentation presentation, std::string& error) {
  auto w = std::make_unique<Window>();
  if (!w->open(def, presentation, error)) return nullptr;
  return w;
}

Screenshots::Screenshots() = default;
Screenshots::~Screenshots() = default;

bool Screenshots::take(Stage& st, const std::string& file, std::string& error) {
  if (!offscreen_) {
    offscreen_ = std::make_unique<Offscreen>(st.def().width, st.def().height);
    if (offscreen_->ok()) offscreen_->painter().useAdLooks(st.def());
  }
  offscreen_->paint(st.root(), true, st.ads().view());
  return offscreen_->savePng(file, error);
}

}  // namespace stage::sdl
