#include "host/wayland/OutputWindow.h"

#include <gdk/gdkwayland.h>
#include <gtk-layer-shell/gtk-layer-shell.h>

#include <cmath>

#include "host/wayland/PictureSurface.h"
#include "host/wayland/PictureWindow.h"
#include "host/wayland/WaylandGlobals.h"

namespace {

// Asked of the registry rather than of gtk-layer-shell, which warns on standard error where the
// protocol is missing, as it is on GNOME and weston, whose fallback is no fault of the user's.
bool offersLayerShell() { return offersGlobal(gdk_display_get_default(), "zwlr_layer_shell_v1"); }

POINT pointOf(double x, double y) {
  return {static_cast<LONG>(std::lround(x)), static_cast<LONG>(std::lround(y))};
}

int monitorIndex(GdkMonitor* monitor) {
  GdkDisplay* display = gdk_monitor_get_display(monitor);
  for (int i = 0, count = gdk_display_get_n_monitors(display); i < count; ++i)
    if (gdk_display_get_monitor(display, i) == monitor) return i;
  return 0;
}

}  // namespace

bool OutputWindow::desktopNeedsLayerShell() { return !offersLayerShell(); }

OutputWindow::OutputWindow(GdkMonitor* monitor, Layer layer, Input input)
    : monitor_(monitor),
      takesInput(layer == Layer::cover),
      monitorChanged(g_signal_connect(monitor, "notify::geometry", G_CALLBACK(onMonitorChanged),
                                      this)),
      input(std::move(input)),
      window(gtk_window_new(GTK_WINDOW_TOPLEVEL)) {
  GtkWindow* w = GTK_WINDOW(window);
  gtk_window_set_title(w, "Zof");
  gtk_widget_set_app_paintable(window, TRUE);
  g_signal_connect(window, "draw", G_CALLBACK(onDraw), this);
  g_signal_connect(window, "delete-event", G_CALLBACK(onDelete), this);
  g_signal_connect_after(window, "size-allocate", G_CALLBACK(onAllocated), this);
  g_signal_connect(window, "notify::scale-factor", G_CALLBACK(onScaleChanged), this);
  if (layer == Layer::cover) {
    gtk_widget_add_events(window, GDK_KEY_PRESS_MASK | GDK_BUTTON_PRESS_MASK |
                                      GDK_POINTER_MOTION_MASK | GDK_ENTER_NOTIFY_MASK |
                                      GDK_TOUCH_MASK);
    g_signal_connect(window, "realize", G_CALLBACK(onRealize), this);
    g_signal_connect(window, "key-press-event", G_CALLBACK(onKey), this);
    g_signal_connect(window, "button-press-event", G_CALLBACK(onButton), this);
    g_signal_connect(window, "motion-notify-event", G_CALLBACK(onMotion), this);
    g_signal_connect(window, "enter-notify-event", G_CALLBACK(onEnter), this);
    g_signal_connect(window, "touch-event", G_CALLBACK(onTouch), this);
  }
  if (offersLayerShell()) {
    gtk_layer_init_for_window(w);
    gtk_layer_set_namespace(w, "zof");
    gtk_layer_set_layer(w, layer == Layer::cover ? GTK_LAYER_SHELL_LAYER_OVERLAY
                                                 : GTK_LAYER_SHELL_LAYER_BACKGROUND);
    for (auto edge : {GTK_LAYER_SHELL_EDGE_LEFT, GTK_LAYER_SHELL_EDGE_RIGHT,
                      GTK_LAYER_SHELL_EDGE_TOP, GTK_LAYER_SHELL_EDGE_BOTTOM})
      gtk_layer_set_anchor(w, edge, TRUE);
    // Panels' exclusive zones do not push the saver aside: it covers them too, and on the
    // desktop it lies under them.
    gtk_layer_set_exclusive_zone(w, -1);
    // Every window of the saver asks for the keys, so that one still has them when another
    // goes with its output; the desktop's keys are the focused window's.
    gtk_layer_set_keyboard_mode(w, layer == Layer::cover ? GTK_LAYER_SHELL_KEYBOARD_MODE_EXCLUSIVE
                                                         : GTK_LAYER_SHELL_KEYBOARD_MODE_NONE);
  } else {
    gtk_window_set_decorated(w, FALSE);
    gtk_window_set_keep_above(w, TRUE);
  }
  place();
  gtk_widget_show(window);
}

OutputWindow::~OutputWindow() {
  g_signal_handler_disconnect(monitor_, monitorChanged);
  show(nullptr, nullptr);
  gtk_widget_destroy(window);
}

void OutputWindow::place() {
  GtkWindow* w = GTK_WINDOW(window);
  if (gtk_layer_is_layer_window(w)) {
    gtk_layer_set_monitor(w, monitor_);
  } else {
    gtk_window_fullscreen_on_monitor(w, gtk_window_get_screen(w), monitorIndex(monitor_));
  }
}

bool OutputWindow::show(PictureWindow* shown, const SurfaceGlobals* globals) {
  // The picture stops using the surface before it goes.
  if (picture) picture->showOn(nullptr);
  direct.reset();
  picture = shown;
  GdkWindow* surface = gtk_widget_get_window(window);
  bool shows = true;
  if (picture && globals && surface) {
    direct = std::make_unique<PictureSurface>(
        *globals, gdk_wayland_window_get_wl_surface(surface), picture->surface.width(),
        picture->surface.height(), gtk_widget_get_scale_factor(window),
        gtk_widget_get_display(window), takesInput ? &input : nullptr, picture->pacing());
    shows = direct->canShow();
    if (shows) {
      picture->showOn(direct.get());
    } else {
      direct.reset();
      picture = nullptr;
    }
  }
  fitUnderPicture();
  // GTK's next commit of its surface also places the picture's over it.
  gtk_widget_queue_draw(window);
  return shows;
}

void OutputWindow::fitUnderPicture() {
  GtkWindow* w = GTK_WINDOW(window);
  if (!gtk_layer_is_layer_window(w)) return;
  // The compositor draws GTK's surface beneath the picture's wherever the picture changes,
  // although none of it shows there; where the picture covers the whole output, GTK's surface
  // shrinks to a pixel in the corner, which still has the keys.
  GdkRectangle geometry;
  gdk_monitor_get_geometry(monitor_, &geometry);
  const int scale = gtk_widget_get_scale_factor(window);
  const bool covered = direct && picture && picture->surface.width() >= geometry.width * scale &&
                       picture->surface.height() >= geometry.height * scale;
  for (auto edge : {GTK_LAYER_SHELL_EDGE_RIGHT, GTK_LAYER_SHELL_EDGE_BOTTOM})
    gtk_layer_set_anchor(w, edge, !covered);
  if (covered) {
    gtk_widget_set_size_request(window, 1, 1);
    gtk_window_resize(w, 1, 1);
  }
}

void OutputWindow::pictureChanged(const cairo_region_t* area) {
  if (!picture || direct) return;
  const int scale = gtk_widget_get_scale_factor(window);
  if (scale == 1) return gtk_widget_queue_draw_region(window, area);
  // The window counts in units of `scale` pixels; each rectangle grows to whole units.
  cairo_region_t* units = cairo_region_create();
  for (int i = 0, count = cairo_region_num_rectangles(area); i < count; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(area, i, &r);
    const int left = r.x / scale;
    const int top = r.y / scale;
    const cairo_rectangle_int_t unit = {left, top, (r.x + r.width + scale - 1) / scale - left,
                                        (r.y + r.height + scale - 1) / scale - top};
    cairo_region_union_rectangle(units, &unit);
  }
  gtk_widget_queue_draw_region(window, units);
  cairo_region_destroy(units);
}

gboolean OutputWindow::onDraw(GtkWidget* widget, cairo_t* cairo, gpointer self) {
  auto* output = static_cast<OutputWindow*>(self);
  cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
  // Under a picture surface, black shows only where the picture does not reach.
  if (!output->picture || output->direct) {
    cairo_set_source_rgb(cairo, 0, 0, 0);
    cairo_paint(cairo);
    return TRUE;
  }
  const int scale = gtk_widget_get_scale_factor(widget);
  const int width = output->picture->surface.width();
  const int height = output->picture->surface.height();
  // The picture has the size of the output it was made for; elsewhere (after that output went)
  // what it does not cover is black.
  if (gtk_widget_get_allocated_width(widget) * scale > width ||
      gtk_widget_get_allocated_height(widget) * scale > height) {
    cairo_set_source_rgb(cairo, 0, 0, 0);
    cairo_paint(cairo);
    cairo_rectangle(cairo, 0, 0, static_cast<double>(width) / scale,
                    static_cast<double>(height) / scale);
    cairo_clip(cairo);
  }
  output->picture->paint(cairo, scale);
  return TRUE;
}

void OutputWindow::onAllocated(GtkWidget* widget, GdkRectangle* allocation, gpointer) {
  // Every pixel is painted opaque, the picture's and the black, but GTK's buffers have an alpha
  // channel: told nothing, the compositor blends each frame over what lies below.
  GdkWindow* surface = gtk_widget_get_window(widget);
  if (!surface) return;
  const cairo_rectangle_int_t whole = {0, 0, allocation->width, allocation->height};
  cairo_region_t* opaque = cairo_region_create_rectangle(&whole);
  gdk_window_set_opaque_region(surface, opaque);
  cairo_region_destroy(opaque);
}

void OutputWindow::onScaleChanged(GObject*, GParamSpec*, gpointer self) {
  auto* output = static_cast<OutputWindow*>(self);
  if (output->direct) output->direct->setScale(gtk_widget_get_scale_factor(output->window));
  output->fitUnderPicture();
}

void OutputWindow::onMonitorChanged(GObject*, GParamSpec*, gpointer self) {
  // An output that grows past the picture needs GTK's black beside it again.
  static_cast<OutputWindow*>(self)->fitUnderPicture();
}

void OutputWindow::onRealize(GtkWidget* widget, gpointer) {
  GdkWindow* surface = gtk_widget_get_window(widget);
  GdkCursor* blank = gdk_cursor_new_for_display(gdk_window_get_display(surface), GDK_BLANK_CURSOR);
  gdk_window_set_cursor(surface, blank);
  g_object_unref(blank);
}

gboolean OutputWindow::onKey(GtkWidget*, GdkEventKey* event, gpointer self) {
  static_cast<OutputWindow*>(self)->input.message(WM_KEYDOWN, event->hardware_keycode, 1);
  return TRUE;
}

gboolean OutputWindow::onButton(GtkWidget*, GdkEventButton* event, gpointer self) {
  auto* output = static_cast<OutputWindow*>(self);
  // A double click comes as a second press first, so its extra events are left out.
  if (event->type != GDK_BUTTON_PRESS) return TRUE;
  const POINT where = pointOf(event->x, event->y);
  const LPARAM lParam = MAKELPARAM(where.x, where.y);
  switch (event->button) {
    case GDK_BUTTON_PRIMARY: output->input.message(WM_LBUTTONDOWN, 0, lParam); break;
    case GDK_BUTTON_MIDDLE: output->input.message(WM_MBUTTONDOWN, 0, lParam); break;
    case GDK_BUTTON_SECONDARY: output->input.message(WM_RBUTTONDOWN, 0, lParam); break;
    default: break;  // extra buttons, which Windows sends apart
  }
  return TRUE;
}

gboolean OutputWindow::onTouch(GtkWidget*, GdkEventTouch* event, gpointer self) {
  // A finger that comes down is a press of the left button where it touches, as on the
  // picture's own surface.
  if (event->type == GDK_TOUCH_BEGIN) {
    const POINT where = pointOf(event->x, event->y);
    static_cast<OutputWindow*>(self)->input.message(WM_LBUTTONDOWN, 0,
                                                    MAKELPARAM(where.x, where.y));
  }
  return TRUE;
}

gboolean OutputWindow::onMotion(GtkWidget*, GdkEventMotion* event, gpointer self) {
  const POINT where = pointOf(event->x, event->y);
  static_cast<OutputWindow*>(self)->input.message(WM_MOUSEMOVE, 0, MAKELPARAM(where.x, where.y));
  return TRUE;
}

gboolean OutputWindow::onEnter(GtkWidget*, GdkEventCrossing* event, gpointer self) {
  static_cast<OutputWindow*>(self)->input.entered(pointOf(event->x, event->y));
  return TRUE;
}

gboolean OutputWindow::onDelete(GtkWidget*, GdkEvent*, gpointer) {
  // The compositor closes a layer surface whose output has gone; the saver ends its windows
  // itself, when GDK tells that the output is gone.
  return TRUE;
}
