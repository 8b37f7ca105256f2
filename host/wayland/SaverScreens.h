// Every output covered while the saver shows, each with a picture of its own size from its own
// saver window, which runs from WM_CREATE when the output is covered to WM_DESTROY when it is
// let go; outputs plugged in while it runs are covered, those unplugged are released, and an
// output whose size changes gets a new picture of that size.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/wayland/OutputWindow.h"

class SaverScreens {
 public:
  // What ends the saver, each run on the GTK main loop or within the constructor.
  struct Ends {
    std::function<void()> closing;  // input on an output closed the saver
    // The saver could not start on an output, for the reason given, since memory or threads ran
    // short; that output stays uncovered.
    std::function<void(const std::string& why)> refused;
  };

  // Each picture is shown through surfaces of its own where `globals` are given, else GTK
  // paints it.
  SaverScreens(GdkDisplay* display, const SurfaceGlobals* globals, OutputWindow::Layer layer,
               Ends ends);
  // Stops every render thread through WM_DESTROY while its windows still exist.
  ~SaverScreens();
  SaverScreens(const SaverScreens&) = delete;
  SaverScreens& operator=(const SaverScreens&) = delete;

  // The primary output, or where the compositor names none, the first that GDK lists; it is
  // covered first, and its picture is the one the primary screen's size gives. Null when there
  // is no output.
  static GdkMonitor* pictureMonitor(GdkDisplay* display);
  // An output's size in its own pixels, so that on a scaled output the picture stays sharp,
  // whether the compositor lays its outputs out in units of their scales or in pixels.
  static SIZE pixelSize(GdkMonitor* monitor);

 private:
  // One output: its window, and the saver window whose picture it shows.
  struct Covered;
  // An output as long as GDK lists it, covered while the compositor tells a size for it; a new
  // size gives it a new picture of that size.
  struct Output {
    GdkMonitor* monitor;
    gulong resized;
    gulong rescaled;
    std::unique_ptr<Covered> covered;
  };

  static void onAdded(GdkDisplay* display, GdkMonitor* monitor, gpointer self);
  static void onRemoved(GdkDisplay* display, GdkMonitor* monitor, gpointer self);
  static void onResized(GObject* monitor, GParamSpec* property, gpointer self);
  void follow(GdkMonitor* monitor);
  // The output's size is no longer followed, before it goes.
  static void stopFollowing(const Output& output);
  void cover(Output& output);

  GdkDisplay* display;
  const SurfaceGlobals* globals;
  OutputWindow::Layer layer;
  Ends ends;
  std::vector<Output> outputs;
  gulong added;
  gulong removed;
};
