#include "host/wayland/WaylandHost.h"

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "host/ExitCode.h"
#include "host/GtkConfigure.h"
#include "host/wayland/IdleWatch.h"
#include "host/wayland/SaverLock.h"
#include "host/wayland/SaverShowing.h"
#include "platform/soft/gtk/glib_messages.h"

#include <gdk/gdkwayland.h>
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <wayland-client.h>

namespace {


// GDK ends the process with _exit(1) when the compositor's connection breaks, right after it
// logs why. That line is said in zof's own words instead, so that the user reads one line that
// names the cause; the exit code stays GDK's 1.
bool tellsLostCompositor(const char* text) {
  for (const char* sign : {"Error reading events from display", "Error flushing display",
                           "dispatching to Wayland display", "Lost connection to Wayland"})
    if (std::strstr(text, sign)) return true;
  return false;
}

// GTK's key bindings ask for the keyboard of the default seat while GTK starts, and complain
// where the compositor has no seat at all (a headless one): nothing is wrong with the saver, which
// then simply gets no input.
bool tellsMissingSeat(const char* text) {
  return std::strstr(text, "gdk_seat_get_keyboard: assertion 'GDK_IS_SEAT (seat)' failed");
}

// GDK's message and the watch of the connection below can both see the end, on two threads; one
// line tells it. Whichever comes second waits until the line is out, since both end the
// process right after.
std::mutex lossTelling;
bool lossTold = false;

void tellLoss(const char* why) {
  const std::lock_guard lock(lossTelling);
  if (lossTold) return;
  lossTold = true;
  std::fprintf(stderr, "zof: lost the Wayland compositor (%s)\n", why);
}

bool tellInOwnWords(const char* domain, const char* text) {
  if (std::strcmp(domain, "Gdk") != 0) return false;
  if (tellsLostCompositor(text)) {
    tellLoss(text);
    return true;
  }
  return tellsMissingSeat(text);
}

// From now on, the end of the compositor's connection, which GDK answers by ending the process
// with exit code 1, is told on standard error as one line of zof's. Once, before GTK starts.
void sayWhenTheCompositorIsLost() { routeGLibMessages(tellInOwnWords); }

// Once GTK is up: from then on, the compositor's closing the connection ends the process with 1
// and that line, whatever GTK is doing. GDK waits for some replies in loops of its own that never
// see the end (showing a window waits so for its first configure), and would wait for ever. Does
// nothing where GTK runs on X11.
void endWhenTheCompositorHangsUp() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display || !GDK_IS_WAYLAND_DISPLAY(display)) return;
  const int fd = wl_display_get_fd(gdk_wayland_display_get_wl_display(display));
  // Only the hang-up is asked for, so the wait leaves every event to GDK.
  std::thread([fd] {
    pollfd connection{fd, POLLRDHUP, 0};
    while (poll(&connection, 1, -1) < 0 && errno == EINTR) {
    }
    if (!(connection.revents & (POLLRDHUP | POLLHUP | POLLERR))) return;
    tellLoss("it closed the connection");
    _exit(exitCode::failed);
  }).detach();
}

// Where memory runs short inside GTK's start, GTK ends the process by itself: GLib's slice
// allocator aborts, and GDK crashes on a keymap or a log line that it could not make. Its start
// takes up to about 150 MiB of address space, most of it the stacks and malloc arenas of the
// threads it starts, so zof looks for that much first and says in its own words when it is not
// there. A reservation that is never touched costs no memory, only address space.
constexpr std::size_t gtkStartSpace = std::size_t{160} << 20;

bool hasAddressSpaceFor(std::size_t bytes) {
  void* reserved =
      mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (reserved == MAP_FAILED) return false;
  munmap(reserved, bytes);
  return true;
}

// Opens GTK on the compositor of WAYLAND_DISPLAY: 0, or the exit code, with the reason on
// standard error, when there is no compositor or too little memory for GTK to start.
int openCompositor() {
  if (!hasAddressSpaceFor(gtkStartSpace)) {
    std::fprintf(stderr, "zof: not enough memory for GTK to start\n");
    return exitCode::failed;
  }
  sayWhenTheCompositorIsLost();
  gdk_set_allowed_backends("wayland");
  if (!gtk_init_check(nullptr, nullptr)) {
    const char* name = g_getenv("WAYLAND_DISPLAY");
    std::fprintf(stderr, "zof: cannot connect to the Wayland compositor '%s'\n", name ? name : "");
    return exitCode::refused;
  }
  return 0;
}

// SIGTERM, SIGINT and SIGHUP reach the main loop as events of their own, so that the saver stops
// between two events, never inside GTK or the saver; a hang-up ends it as TERM does.
class StopSignals {
 public:
  explicit StopSignals(GMainLoop* loop)
      : sources{g_unix_signal_add(SIGTERM, quit, loop), g_unix_signal_add(SIGINT, quit, loop),
                g_unix_signal_add(SIGHUP, quit, loop)} {}
  ~StopSignals() {
    for (const guint source : sources) g_source_remove(source);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

 private:
  static gboolean quit(gpointer loop) {
    g_main_loop_quit(static_cast<GMainLoop*>(loop));
    return G_SOURCE_CONTINUE;
  }
  guint sources[3];
};

struct MainLoop {
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  ~MainLoop() { g_main_loop_unref(loop); }
};

// Shows the saver on `layer` until the main loop ends: by input over the saver, or a signal.
// Over everything, it shows only where no other saver does; else the one running stays on top,
// as on X11, and this one ends at once.
int runUntilStopped(OutputWindow::Layer layer) {
  std::unique_ptr<SaverLock> onlySaver;
  if (layer == OutputWindow::Layer::cover && !(onlySaver = SaverLock::takeForSession()))
    return exitCode::ended;
  if (const int code = openCompositor()) return code;
  MainLoop main;
  StopSignals signals(main.loop);
  std::string error;
  std::string refusal;
  GMainLoop* loop = main.loop;
  std::unique_ptr<SaverShowing> showing = SaverShowing::start(
      gdk_display_get_default(), layer,
      {[loop] { g_main_loop_quit(loop); },
       [loop, &refusal](const std::string& why) {
         refusal = why;
         g_main_loop_quit(loop);
       }},
      error);
  if (!showing) {
    std::fprintf(stderr, "zof: %s\n", error.c_str());
    return exitCode::failed;
  }
  // A refusal while the outputs were first covered came before the loop that it would quit.
  if (refusal.empty()) g_main_loop_run(main.loop);
  showing.reset();
  gdk_display_flush(gdk_display_get_default());
  if (refusal.empty()) return exitCode::ended;
  std::fprintf(stderr, "zof: %s\n", refusal.c_str());
  return exitCode::failed;
}

// The saver shown while the seat is idle, hidden on input or when the seat is in use again.
class IdleSaver {
 public:
  explicit IdleSaver(GdkDisplay* display) : display(display) {}
  ~IdleSaver() {
    if (pendingHide) g_source_remove(pendingHide);
  }

  // Where another saver already shows (a zof /s of the compositor's own idle hook), that one
  // stays and this one waits for the next idle time.
  void show() {
    if (showing || !(onlySaver = SaverLock::takeForSession())) return;
    std::string error;
    // A refusal hides the saver until the next idle time, which may find memory again.
    showing = SaverShowing::start(display, OutputWindow::Layer::cover,
                                  {[this] { hideSoon(); },
                                   [this](const std::string& why) {
                                     std::fprintf(stderr, "zof: %s\n", why.c_str());
                                     hideSoon();
                                   }},
                                  error);
    if (!showing) {
      std::fprintf(stderr, "zof: %s\n", error.c_str());
      onlySaver.reset();
    }
  }
  void hide() {
    if (pendingHide) g_source_remove(pendingHide);
    pendingHide = 0;
    showing.reset();
    onlySaver.reset();
  }

 private:
  // Input closes the saver from within its own windows' event handlers, which must return
  // before the windows go.
  void hideSoon() {
    if (!pendingHide) pendingHide = g_idle_add(hideNow, this);
  }
  static gboolean hideNow(gpointer self) {
    auto* saver = static_cast<IdleSaver*>(self);
    saver->pendingHide = 0;  // this source, which ends by returning
    saver->hide();
    return G_SOURCE_REMOVE;
  }

  GdkDisplay* display;
  std::unique_ptr<SaverLock> onlySaver;  // held while `showing`
  std::unique_ptr<SaverShowing> showing;
  guint pendingHide = 0;
};

}  // namespace

int runWaylandIdle(int seconds) {
  if (const int code = openCompositor()) return code;
  GdkDisplay* display = gdk_display_get_default();
  MainLoop main;
  StopSignals signals(main.loop);
  IdleSaver saver(display);
  std::string error;
  std::unique_ptr<IdleWatch> watch = IdleWatch::start(
      display, seconds, {[&saver] { saver.show(); }, [&saver] { saver.hide(); }}, error);
  if (!watch) {
    std::fprintf(stderr, "zof: %s\n", error.c_str());
    return exitCode::failed;
  }
  g_main_loop_run(main.loop);
  saver.hide();
  watch.reset();
  gdk_display_flush(display);
  return exitCode::ended;
}

int runOnWayland(const ZofCommand& command) {
  switch (command.mode) {
    case ZofMode::fullScreen:
      return runUntilStopped(OutputWindow::Layer::cover);
    case ZofMode::root:
      return runUntilStopped(OutputWindow::Layer::desktop);
    case ZofMode::preview:
    case ZofMode::window:
      std::fprintf(stderr,
                   "zof: %s draws into an X window, which a Wayland session does not lend; "
                   "run it with --x11 on an X display\n",
                   command.mode == ZofMode::preview ? "the preview" : "--window-id");
      return exitCode::refused;
    case ZofMode::configureWithoutOwner:
    case ZofMode::configure:
      sayWhenTheCompositorIsLost();
      // On Wayland no X window is there to stand the dialog above.
      return runGtkConfiguration(0, endWhenTheCompositorHangsUp);
    case ZofMode::passwordChange:
    case ZofMode::help:
    case ZofMode::version:
    case ZofMode::invalid:
      break;
  }
  return exitCode::refused;
}
