/*
 * Opens an X11 window with an OpenGL context through SDL and drives its frames. Opening tries GLX,
 * then EGL, fits the window to the display, and only then builds the canvas, which needs the
 * current context. Each frame begins by feeding SDL events, size and time into the input state and
 * ends by flushing the canvas and swapping buffers. run_window runs a task on top of this,
 * resuming parked work once a frame until the task ends, a close is requested or the display is
 * lost.
 */
#include "ferrow/gfx/window.hpp"

#include <algorithm>
#include <string>

#include <SDL.h>
#include <fmt/format.h>

#if defined(FERROW_SANITIZED)
#include <dlfcn.h>
#include <link.h>
#endif

#include "ferrow/shared/log.hpp"

#include "gl_canvas.hpp"
#include "sdl_keys.hpp"
#include "x11_errors.hpp"
#include "x11_icons.hpp"

namespace ferrow::gfx {
namespace {

constexpr int kGlMajor = 3;
constexpr int kGlMinor = 3;
constexpr const char* kLogTarget = "ferrow_gfx::window";

std::string sdl_error() {
  const char* e = SDL_GetError();
  // SDL returns an empty string when no error is set, so a fallback keeps the messages readable.
  return (e != nullptr && *e != '\0') ? std::string(e) : std::string("unknown error");
}

void set_gl_attributes(const WindowConfig& config) {
  // Attributes are global to SDL and must be set before the window is created. The reset lets the
  // second attempt start from the same defaults as the first.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kGlMajor);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kGlMinor);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  // Sample counts of 0 and 1 both mean no multisampling.
  const bool multisample = config.sample_count > 1;
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, multisample ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, multisample ? static_cast<int>(config.sample_count) : 0);
}

Uint32 window_flags(const WindowConfig& config) {
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
  if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (config.high_dpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  return flags;
}

struct Surface {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
};

// Keeps a side between 1 and kMaxImageSide, so a size of 0 still gives a window one unit wide or
// high.
int window_side(std::uint32_t side) {
  return static_cast<int>(std::clamp<std::uint32_t>(side, 1, kMaxImageSide));
}

// One attempt at a window and a current context on the configured path.
Result<Surface> try_open(const WindowConfig& config, const WindowPlacement& place) {
  set_gl_attributes(config);
  Surface s;
  s.window = SDL_CreateWindow(config.title.c_str(), place.x.value_or(SDL_WINDOWPOS_CENTERED),
                              place.y.value_or(SDL_WINDOWPOS_CENTERED), window_side(place.width),
                              window_side(place.height), window_flags(config));
  if (s.window == nullptr) return fail(fmt::format("Failed to create window: {}", sdl_error()));
  s.context = SDL_GL_CreateContext(s.window);
  if (s.context == nullptr) {
    // The message is copied before the clean-up, as later SDL calls may overwrite it. A failed
    // attempt leaves neither window nor context behind, so the caller can simply try again.
    std::string error = sdl_error();
    SDL_DestroyWindow(s.window);
    return fail(fmt::format("Failed to create OpenGL {}.{} core context: {}", kGlMajor, kGlMinor, error));
  }
  if (SDL_GL_MakeCurrent(s.window, s.context) != 0) {
    std::string error = sdl_error();
    SDL_GL_DeleteContext(s.context);
    SDL_DestroyWindow(s.window);
    return fail(fmt::format("Failed to make the OpenGL context current: {}", error));
  }
  return s;
}

void set_icons(SDL_Window* window, const std::vector<Image>& icons) {
  // SDL hands the desktop one picture (the largest scales down best); the X11
  // property then gets every size.
  const Image* best = nullptr;
  for (const Image& icon : icons) {
    // The strict comparison keeps the first of several icons of equal width.
    if (usable_icon(icon) && (best == nullptr || icon.width > best->width)) best = &icon;
  }
  if (best == nullptr) return;
  // The surface borrows the icon's pixels instead of copying them, hence the cast and the row
  // length of width * 4 bytes. The icon must outlive it, and freeing the surface leaves the pixels
  // alone.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint8_t*>(best->rgba.data()), static_cast<int>(best->width),
      static_cast<int>(best->height), 32, static_cast<int>(best->width * 4), SDL_PIXELFORMAT_RGBA32);
  if (surface != nullptr) {
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
  }
  set_x11_icons(window, icons);
}

// Once the window manager has framed the window, the frame counts against the
// display's area as well: the window shrinks and moves when it must.
void fit_frame(SDL_Window* window, const WindowConfig& config, const std::optional<DisplayArea>& area,
               const WindowPlacement& first) {
  FrameExtents frame;
  // Without a known area, or when the border sizes can't be had, the first placement stands.
  if (!area || SDL_GetWindowBordersSize(window, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0) return;
  const WindowPlacement framed = place_window(config.width, config.height, area, frame);
  // The same wanted size is placed again with the frame counted in. An equal result needs no
  // resize or move, which spares a visible jump.
  if (framed == first) return;
  SDL_SetWindowSize(window, window_side(framed.width), window_side(framed.height));
  if (framed.x && framed.y) SDL_SetWindowPosition(window, *framed.x, *framed.y);
}

#if defined(FERROW_SANITIZED)
// The system's GL libraries keep some allocations until they are unloaded. Keeping
// every loaded library resident lets the leak checker name them (and the suppressions
// below skip them) instead of reporting addresses of unloaded code.
void pin_loaded_libraries() {
  // RTLD_NOLOAD finds only libraries that are already loaded, and RTLD_NODELETE marks them to
  // stay. The handle is dropped on purpose. The main program has an empty name and is skipped, and
  // returning 0 continues the walk.
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void*) {
        if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') {
          (void)dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        }
        return 0;
      },
      nullptr);
}
#else
void pin_loaded_libraries() {}
#endif

}  // namespace

// The state behind a Window. It may be destroyed half built when opening fails, so the destructor
// copes with a missing canvas, context or window.
struct Window::Impl {
  Surface surface;
  std::string context_kind;
  std::unique_ptr<GlCanvas> canvas;
  InputState input;
  FrameScheduler scheduler;
  std::function<std::chrono::nanoseconds()> clock;
  std::chrono::nanoseconds start{};
  std::optional<std::chrono::nanoseconds> last_frame;
  // close_requested ends run_window's loop and is not cleared in this code. With close_asks set, a
  // click on the window's close button stays in the input state for the program to answer.
  bool close_requested = false;
  bool close_asks = false;
  bool cursor_visible = true;
  float scale = 1.0f;

  ~Impl() {
    // The canvas goes first, while the context it draws with still exists; then the context, then
    // the window.
    canvas.reset();
    // A broken connection takes the window with it: nothing can be asked of
    // the X server, and the process is about to end.
    const std::optional<DisplayLoss> loss = display_loss();
    if (loss && loss->connection_broken) return;
    if (surface.context != nullptr) SDL_GL_DeleteContext(surface.context);
    if (surface.window != nullptr) SDL_DestroyWindow(surface.window);
  }

  // Needs the canvas, so it can't run before open has created one.
  void update_size() {
    int w = 0;
    int h = 0;
    int dw = 0;
    int dh = 0;
    SDL_GetWindowSize(surface.window, &w, &h);
    SDL_GL_GetDrawableSize(surface.window, &dw, &dh);
    // Sizes are held at 1 or more so that neither the scale nor the logical size divides by zero.
    w = std::max(w, 1);
    h = std::max(h, 1);
    dw = std::max(dw, 1);
    dh = std::max(dh, 1);
    // The scale comes from the widths alone. An 800x600 window with a 1600x1200 drawable gives
    // scale 2 and a logical size of 800x600.
    scale = static_cast<float>(dw) / static_cast<float>(w);
    const Point logical{static_cast<float>(dw) / scale, static_cast<float>(dh) / scale};
    input.set_screen(logical, scale);
    canvas->set_window_size(logical, {static_cast<std::uint32_t>(dw), static_cast<std::uint32_t>(dh)});
  }

  void update_clock() {
    const auto now = clock();
    const double since_start = std::chrono::duration<double>(now - start).count();
    float frame = 0.0f;
    // A clock that steps back, as a supplied one may, gives a frame time of 0 rather than a
    // negative one. The new reading is still kept as the base for the next frame.
    if (last_frame && now >= *last_frame) frame = std::chrono::duration<float>(now - *last_frame).count();
    last_frame = now;
    input.set_clock(since_start, frame);
  }
};

// The order matters: hints before the video subsystem, window and context before the canvas,
// canvas before the first size update. After a window exists, an early return lets Impl's
// destructor take it down.
Result<std::unique_ptr<Window>> Window::open(const WindowConfig& config) {
  auto impl = std::make_unique<Impl>();
  // X11 only: there is no other back end.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, config.high_dpi ? "0" : "1");
  // SDL_SetHint does not override a value set in the environment, here or in the EGL attempt
  // below.
  SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "0");
  // A window's close is a window event only; SDL_QUIT then comes from SIGINT
  // and SIGTERM alone, so the two stay apart.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // The video subsystem stays up for the life of the process: SDL cannot always bring
  // its X11 back end up again after shutting it down.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    return fail(fmt::format("Failed to open the X11 display: {}", sdl_error()));
  }

  const std::optional<DisplayArea> area = config.display_area ? config.display_area() : std::nullopt;
  const WindowPlacement place = place_window(config.width, config.height, area);
  if (area) {
    FERROW_INFO(kLogTarget, "window placed within the display",
                {"area", fmt::format("{}x{}+{}+{}", area->w, area->h, area->x, area->y)},
                {"size", fmt::format("{}x{}", place.width, place.height)});
  }
  auto glx = try_open(config, place);
  if (glx.ok()) {
    impl->surface = *glx;
    // The environment can force EGL from the start (SDL_VIDEO_X11_FORCE_EGL=1).
    impl->context_kind = SDL_GetHintBoolean(SDL_HINT_VIDEO_X11_FORCE_EGL, SDL_FALSE) ? "EGL" : "GLX";
  } else {
    FERROW_WARN(kLogTarget, "GLX context failed, trying EGL", {"error", glx.error().message()});
    // The GL library loaded for GLX has to go before SDL can load the one for EGL. The failed
    // attempt has already destroyed its window.
    SDL_GL_UnloadLibrary();
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    auto egl = try_open(config, place);
    if (!egl.ok()) {
      return fail(fmt::format("Failed to open an OpenGL window (GLX: {}; EGL: {})", glx.error().message(),
                              egl.error().message()));
    }
    impl->surface = *egl;
    impl->context_kind = "EGL";
  }
  pin_loaded_libraries();
  // Comes after the window is shown, since border sizes are known only once it has been framed.
  fit_frame(impl->surface.window, config, area, place);
  SDL_GL_SetSwapInterval(config.swap_interval);
  set_icons(impl->surface.window, config.icons);

  auto canvas = GlCanvas::create();
  if (!canvas.ok()) return fail(std::move(canvas).error().context("Failed to set up drawing"));
  impl->canvas = std::move(canvas).value();
  // The default clock is monotonic, so changes of the system time don't disturb frame times.
  impl->clock = config.clock ? config.clock : [] {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
  };
  impl->close_asks = config.close_asks;
  impl->start = impl->clock();
  // The first begin_frame therefore measures its frame time from the opening.
  impl->last_frame = impl->start;
  SDL_StartTextInput();
  impl->update_size();
  impl->input.set_clock(0.0, 0.0f);
  watch_display_errors(impl->surface.window);
  return std::unique_ptr<Window>(new Window(std::move(impl)));
}

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because destroying the unique_ptr needs the complete Impl, which only this source
// file has.
Window::~Window() = default;

Canvas& Window::canvas() {
  return *impl_->canvas;
}
InputState& Window::input() {
  return impl_->input;
}
const InputState& Window::input() const {
  return impl_->input;
}
bool Window::close_requested() const {
  return impl_->close_requested;
}
std::optional<std::string> Window::display_lost() const {
  std::optional<DisplayLoss> loss = display_loss();
  if (!loss) return std::nullopt;
  return std::move(loss->reason);
}
void Window::set_cursor_visible(bool visible) {
  // SDL starts with the cursor shown, matching the initial true, so SDL is called only on a real
  // change.
  if (visible == impl_->cursor_visible) return;
  impl_->cursor_visible = visible;
  SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}
bool Window::cursor_visible() const {
  return impl_->cursor_visible;
}
std::string_view Window::context_kind() const {
  return impl_->context_kind;
}
NextFrame Window::next_frame() {
  return NextFrame(impl_->scheduler);
}
FrameScheduler& Window::scheduler() {
  return impl_->scheduler;
}

void Window::begin_frame() {
  impl_->input.begin_frame();
  // After a loss SDL is left alone, and the size and clock keep their last values.
  if (display_loss()) return;
  SDL_Event event;
  // Drains the whole queue, so this frame sees the input that has arrived so far.
  while (SDL_PollEvent(&event) != 0) {
    if (apply_sdl_event(impl_->input, event, impl_->scale)) impl_->close_requested = true;
  }
  if (impl_->input.close_requested() && !impl_->close_asks) impl_->close_requested = true;
  // Taken after the events, so a resize counts in the same frame.
  impl_->update_size();
  impl_->update_clock();
  // A target or material left set by the last frame must not carry over into this one.
  impl_->canvas->end_target();
  impl_->canvas->use_default_material();
  impl_->canvas->reset_stats();
}

void Window::end_frame() {
  if (display_loss()) return;
  // Returns to the window before flushing, so that what is swapped in is the window's picture even
  // if a target was left open.
  impl_->canvas->end_target();
  impl_->canvas->flush();
  SDL_GL_SwapWindow(impl_->surface.window);
}

Result<Image> Window::read_pixels() {
  return impl_->canvas->read_pixels();
}
Result<Image> Window::read_target(const RenderTarget& target) {
  return impl_->canvas->read_target(target);
}

std::optional<DisplayArea> usable_display_area() {
  SDL_Rect r{};
  // Asks about the first display only. A failed call or an empty area means the area is unknown.
  if (SDL_GetDisplayUsableBounds(0, &r) != 0 || r.w <= 0 || r.h <= 0) return std::nullopt;
  return DisplayArea{r.x, r.y, r.w, r.h};
}

// Runs the body as a task inside the window's frames and reports how it ended. The body is started
// within the first frame, and later frames resume what it has parked.
WindowEnd run_window(const WindowConfig& config, const std::function<Task<void>(Window&)>& body) {
  auto opened = Window::open(config);
  if (!opened.ok()) fatal(opened.error().message());
  std::unique_ptr<Window> window = std::move(opened).value();
  const auto going_on = [&window] { return !window->close_requested() && !window->display_lost(); };
  {
    // The body ends (with everything it runs) at the end of this block, while
    // the window still stands.
    window->begin_frame();
    Task<void> task = body(*window);
    task.start();
    window->end_frame();
    while (!task.done() && going_on()) {
      window->begin_frame();
      // begin_frame may just have learned of a close or a lost display; the body is then not
      // resumed again.
      if (!going_on()) break;
      // A false result ends the loop even though the task is not done.
      if (!window->scheduler().resume_parked()) break;
      window->end_frame();
    }
  }
  WindowEnd end;
  // Read after the task is gone, so a loss that shows up while it is being torn down is reported
  // too.
  end.display_lost = window->display_lost();
  if (end.display_lost) FERROW_ERROR(kLogTarget, "The display was lost", {"reason", *end.display_lost});
  return end;
}

}  // namespace ferrow::gfx

#if defined(FERROW_SANITIZED)
// The system's GL and X11 libraries keep allocations for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
  // The leak checker calls this hook by name. Each entry hides leaks whose stack has a matching
  // module, function or source file name.
  return "leak:libGLX_mesa\nleak:libGL.so\nleak:libGLX.so\nleak:libEGL\nleak:libgallium\nleak:libLLVM\n"
         "leak:_dri.so\nleak:libX11\nleak:libxcb\nleak:libdbus\nleak:libSDL2\nleak:libglapi\n";
}
#endif
