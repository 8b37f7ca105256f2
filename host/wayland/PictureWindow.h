// The saver window on Wayland, as the software GDI sees it: the render thread draws into memory
// of this window's own, and after each frame, under a lock, shows it through the picture surface
// that an output window has lent it; without one, it copies what changed into the picture that
// the GTK main loop paints onto the output, which repaints only the rectangles that changed.
#pragma once

#include <cairo.h>

#include <functional>
#include <mutex>
#include <optional>

#include "host/CloseRule.h"
#include "host/HostWindow.h"
#include "host/wayland/FramePacing.h"
#include "host/wayland/Region.h"

class PictureSurface;

class PictureWindow : public HostWindow {
 public:
  // `changed` runs on the GTK main loop with the rectangles of the picture, in its pixels, that
  // the frames drawn since its last call have changed; `closing` runs on the same thread when
  // input closes the saver.
  PictureWindow(int width, int height, std::function<void(const cairo_region_t*)> changed,
                std::function<void()> closing);
  // On the GTK main loop, after WM_DESTROY has stopped the render thread.
  ~PictureWindow() override;

  // False when there was no memory for the picture that GTK paints.
  bool canShow() const { return cairo_surface_status(shown) == CAIRO_STATUS_SUCCESS; }

  // GTK main loop: frames from now on are shown through `target`, or for null painted by GTK.
  // The target stays in use until it is replaced.
  void showOn(PictureSurface* target);

  // Render thread: takes the frame that has just been drawn into `area` of the surface, once the
  // compositor has called for it.
  void drawn(const ShownChanges& changes) override;
  // The pace of the frames shown through a picture surface, which the surface sets.
  FramePacing& pacing() { return framePacing; }
  // GTK main loop: paints the last whole frame at (0, 0), `scale` pixels to a unit of `cairo`,
  // so that on a scaled output each pixel of the picture is one pixel of the screen.
  void paint(cairo_t* cairo, int scale);

  // The pointer has come into one of the saver's windows at `where`, in that window's units: its
  // moves there are judged from this point on.
  void pointerEntered(POINT where);
  // DefScreenSaverProc: keys and buttons close the saver, and so does a move of the pointer by
  // more than 4 units from where it came into the window it is over.
  void defaultHandling(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  static int showChanges(void* self);  // a GSourceFunc

  std::mutex framing;  // guards `target`, `shown`, `shownIsOld`, `unshown` and `pendingCall`
  PictureSurface* target = nullptr;
  cairo_surface_t* shown;
  bool shownIsOld = false;  // frames went to a target meanwhile
  Region unshown;  // changed since `changed` was last called
  unsigned pendingCall = 0;  // the GLib source that will call `changed`
  FramePacing framePacing;
  std::function<void(const cairo_region_t*)> changed;
  std::function<void()> closing;
  // Wayland tells no pointer position until the pointer enters one of the saver's surfaces, and
  // a compositor moves the pointer from one surface to another by itself when an output goes or
  // changes; so moves are judged from where the pointer last came in, never across surfaces.
  std::optional<CloseRule> pointerRule;
  const CloseRule keyRule{true, {0, 0}};
  bool closed = false;
};
