// One GTK window covering one output: a layer-shell surface where the compositor has
// layer-shell, else a full-screen window. It shows the picture or black; over everything it
// hides the pointer and turns its input into the messages that the close rule judges, while on
// the desktop it leaves the pointer and the input to the windows above it.
#pragma once

#include <functional>
#include <memory>

// Windows' TRUE and FALSE come first, and GLib keeps them: the same values in other words.
#include "platform/win.h"

#include <gtk/gtk.h>

class PictureSurface;
class PictureWindow;
class SurfaceGlobals;

class OutputWindow {
 public:
  enum class Layer {
    cover,    // over every window and panel, with the keys: the saver
    desktop,  // under every window, without input: the desktop's background, as --root asks
  };
  struct Input {
    // Keys, the left, middle and right buttons, a finger that comes down (as the left button)
    // and the pointer's moves over the window, as window messages; positions are in the
    // window's own units.
    std::function<void(UINT message, WPARAM wParam, LPARAM lParam)> message;
    // The pointer has come into the window at `where`, by the user's hand or because the
    // compositor moved it (as it does when an output goes or changes).
    std::function<void(POINT where)> entered;
  };

  // A desktop window needs layer-shell; see desktopNeedsLayerShell.
  OutputWindow(GdkMonitor* monitor, Layer layer, Input input);
  ~OutputWindow();
  OutputWindow(const OutputWindow&) = delete;
  OutputWindow& operator=(const OutputWindow&) = delete;

  // True where the compositor lacks layer-shell, without which GTK has no way to put a window
  // under the others.
  static bool desktopNeedsLayerShell();

  GdkMonitor* monitor() const { return monitor_; }
  // Shows `picture` from the window's top-left corner, or black for null: through a picture
  // surface of its own where `globals` are given, else painted by GTK. False when memory ran
  // short for the surface's buffer, and the window shows black.
  bool show(PictureWindow* picture, const SurfaceGlobals* globals);
  // Redraws the parts of the window that show `area` of the picture, in the picture's pixels.
  void pictureChanged(const cairo_region_t* area);

 private:
  static gboolean onDraw(GtkWidget* widget, cairo_t* cairo, gpointer self);
  static void onRealize(GtkWidget* widget, gpointer self);
  static void onScaleChanged(GObject* widget, GParamSpec* property, gpointer self);
  static void onMonitorChanged(GObject* monitor, GParamSpec* property, gpointer self);
  static void onAllocated(GtkWidget* widget, GdkRectangle* allocation, gpointer self);
  static gboolean onKey(GtkWidget* widget, GdkEventKey* event, gpointer self);
  static gboolean onButton(GtkWidget* widget, GdkEventButton* event, gpointer self);
  static gboolean onMotion(GtkWidget* widget, GdkEventMotion* event, gpointer self);
  static gboolean onTouch(GtkWidget* widget, GdkEventTouch* event, gpointer self);
  static gboolean onEnter(GtkWidget* widget, GdkEventCrossing* event, gpointer self);
  static gboolean onDelete(GtkWidget* widget, GdkEvent* event, gpointer self);
  void place();
  void fitUnderPicture();

  GdkMonitor* monitor_;
  const bool takesInput;  // over everything; on the desktop, input is the windows'
  gulong monitorChanged;
  Input input;
  GtkWidget* window;
  PictureWindow* picture = nullptr;
  std::unique_ptr<PictureSurface> direct;  // what shows `picture`, unless GTK paints it
};
