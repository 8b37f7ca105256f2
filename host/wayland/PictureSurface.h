// The picture on one output, shown by the saver itself: a surface of its own over the GTK
// window's, as a desynchronized subsurface, showing frames from up to three shared-memory buffers
// that it uses again once the compositor releases them. GTK would make a new buffer the size of
// the output for every frame, and the compositor would map each. Over everything it takes the
// pointer itself, so that GTK's surface beneath need not be the size of the picture.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/wayland/FrameCopies.h"
#include "host/wayland/FramePacing.h"
#include "host/wayland/ShmBuffer.h"
#include "host/wayland/SurfacePointer.h"
#include "host/wayland/SurfaceGlobals.h"
#include "platform/soft/gdi/pixel_rows.h"

struct wl_callback;
struct wl_surface;
struct wl_subsurface;

class PictureSurface {
 public:
  // Over `parent`, from its top-left corner, a picture of `width` x `height` pixels, `scale`
  // pixels to a unit of the parent. It shows once the parent's next commit has placed it. With
  // `input`, the pointer of the display's seat over it goes there; without, through it to the
  // parent.
  // Each frame shown asks the compositor to call for the next through `pacing`.
  PictureSurface(const SurfaceGlobals& globals, wl_surface* parent, int width, int height,
                 int scale, GdkDisplay* display, const OutputWindow::Input* input,
                 FramePacing& pacing);
  ~PictureSurface();
  PictureSurface(const PictureSurface&) = delete;
  PictureSurface& operator=(const PictureSurface&) = delete;

  // False when there was no memory for the two buffers of the start, the black one shown at
  // once and the first frame's, so that no frame could ever show.
  bool canShow() const { return buffers.size() >= 2; }

  // From any thread: the parent's scale has changed, and frames from now on are shown at it.
  void setScale(int scale) { scale_ = scale; }

  // From one thread at a time: shows `frame`, which since the last call has changed only within
  // the areas of `changes`. When the compositor holds every buffer, the frame is left out and its
  // changes are shown with the next one.
  void show(const PixelRows& frame, const ShownChanges& changes);

 private:
  static void frameCalled(void* self, wl_callback* call, std::uint32_t time);
  // The index of a buffer that the compositor does not hold, made if need be; none when it
  // holds the most there may be.
  std::optional<std::size_t> freeBuffer();
  // Attaches buffer `index` at the scale of the moment, for the commit that follows.
  void attach(std::size_t index);
  struct Destroy {
    void operator()(wl_surface* surface) const;
    void operator()(wl_subsurface* subsurface) const;
  };

  const SurfaceGlobals& globals;
  const int width;
  const int height;
  std::vector<std::unique_ptr<ShmBuffer>> buffers;  // destroyed after the surface that shows them
  FrameCopies copies;                               // of the buffers, by the same numbers
  std::unique_ptr<wl_surface, Destroy> surface;
  std::unique_ptr<wl_subsurface, Destroy> subsurface;
  std::unique_ptr<SurfacePointer> pointer;  // over `surface`, when it takes input
  FramePacing& pacing;
  // The compositor's call for the frame after the last one shown, while it is owed. Made by the
  // frame's thread, ended by the thread that dispatches the display's events.
  std::atomic<wl_callback*> frameCall{nullptr};
  std::atomic<int> scale_;
  int committedScale = 1;
};
