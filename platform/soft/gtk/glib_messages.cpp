#include "platform/soft/gtk/glib_messages.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string_view>

#include <glib.h>

namespace {

// Read on whichever thread GLib logs from.
std::atomic<GLibMessageFilter> messageFilter{nullptr};

GLogWriterOutput writeMessage(GLogLevelFlags level, const GLogField* fields, gsize count,
                              gpointer) {
  const char* domain = nullptr;
  const char* text = nullptr;
  for (gsize i = 0; i < count; ++i) {
    const std::string_view key = fields[i].key;
    if (key == "GLIB_DOMAIN") domain = static_cast<const char*>(fields[i].value);
    if (key == "MESSAGE") text = static_cast<const char*>(fields[i].value);
  }
  if (level & G_LOG_LEVEL_ERROR) {
    // Memory may be what ran out, so the line is written without taking any, and the process
    // ends before GLib's trap would dump it with 133.
    std::fprintf(stderr, "zof: GTK cannot go on (%s: %s)\n", domain ? domain : "GLib",
                 text ? text : "a fatal error");
    _exit(1);
  }
  const GLibMessageFilter filter = messageFilter.load();
  if (filter && domain && text && filter(domain, text)) return G_LOG_WRITER_HANDLED;
  return g_log_writer_default(level, fields, count, nullptr);
}

}  // namespace

void routeGLibMessages(GLibMessageFilter filter) {
  static const bool routed = [] {
    g_log_set_writer_func(writeMessage, nullptr, nullptr);
    return true;
  }();
  (void)routed;
  if (filter) messageFilter = filter;
}
