/*
 * Asks the compositor for its outputs' modes, transforms, scales and layout sizes, and decides
 * from them whether the layout counts pixels. The registry callback binds the outputs into a
 * Survey, and their listeners fill the OutputUnits that layoutIsMode judges at the end. The order
 * of round trips matters: a layout size can be asked for only once both the output and the
 * xdg-output manager are bound. The survey lasts for one call, and its destructor gives back what
 * was bound.
 */
#include "host/wayland/LayoutUnits.h"

#include <gdk/gdkwayland.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "host/wayland/WaylandGlobals.h"
#include "xdg-output-unstable-v1-client-protocol.h"

namespace {

struct Output {
  wl_output* output = nullptr;
  zxdg_output_v1* placed = nullptr;
  OutputUnits units;
};

struct Survey {
  std::vector<std::unique_ptr<Output>> outputs;
  zxdg_output_manager_v1* placing = nullptr;

  ~Survey() {
    for (const auto& output : outputs) {
      if (output->placed) zxdg_output_v1_destroy(output->placed);
      // The release request exists only from version 3 of wl_output; for an older one just the
      // client's proxy is destroyed.
      if (wl_output_get_version(output->output) >= WL_OUTPUT_RELEASE_SINCE_VERSION)
        wl_output_release(output->output);
      else
        wl_output_destroy(output->output);
    }
    if (placing) zxdg_output_manager_v1_destroy(placing);
  }
};

void geometry(void* data, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*,
              const char*, int32_t transform) {
  static_cast<Output*>(data)->units.transform = transform;
}
void mode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
  // An output may list several modes; only the current one can be compared with the layout.
  if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
  auto* output = static_cast<Output*>(data);
  output->units.modeWidth = width;
  output->units.modeHeight = height;
}
void scale(void* data, wl_output*, int32_t factor) { static_cast<Output*>(data)->units.scale = factor; }

void layoutSize(void* data, zxdg_output_v1*, int32_t width, int32_t height) {
  auto* output = static_cast<Output*>(data);
  output->units.layoutWidth = width;
  output->units.layoutHeight = height;
}

void global(void* data, wl_registry* registry, uint32_t name, const char* interface,
            uint32_t version) {
  auto* survey = static_cast<Survey*>(data);
  // The scale event came with version 2. Binding at most version 3 means that name and
  // description, which are of version 4, do not arrive.
  if (std::strcmp(interface, wl_output_interface.name) == 0 && version >= 2) {
    static const wl_output_listener listener = {
        .geometry = geometry,
        .mode = mode,
        .done = [](void*, wl_output*) {},
        .scale = scale,
        .name = [](void*, wl_output*, const char*) {},
        .description = [](void*, wl_output*, const char*) {},
    };
    // Each Output is allocated by itself, as its listener keeps the pointer while the vector may
    // grow and move its elements.
    auto& output = survey->outputs.emplace_back(std::make_unique<Output>());
    output->output = static_cast<wl_output*>(
        wl_registry_bind(registry, name, &wl_output_interface, std::min(version, 3u)));
    wl_output_add_listener(output->output, &listener, output.get());
  } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0 && !survey->placing) {
    survey->placing = static_cast<zxdg_output_manager_v1*>(
        wl_registry_bind(registry, name, &zxdg_output_manager_v1_interface, 1));
  }
}
void globalRemoved(void*, wl_registry*, uint32_t) {}

}  // namespace

bool layoutCountsPixels(GdkDisplay* display) {
  const PrivateRegistry registry(display);
  // Its outputs go before the registry's queue.
  Survey survey;
  static const wl_registry_listener listener = {global, globalRemoved};
  registry.listen(listener, &survey);
  // The globals, then what each output tells of itself once bound.
  registry.roundTrip();
  registry.roundTrip();
  // Without xdg-output, GDK takes the layout from the modes and scales itself.
  if (!survey.placing) return false;
  static const zxdg_output_v1_listener placed = {
      .logical_position = [](void*, zxdg_output_v1*, int32_t, int32_t) {},
      .logical_size = layoutSize,
      .done = [](void*, zxdg_output_v1*) {},
      .name = [](void*, zxdg_output_v1*, const char*) {},
      .description = [](void*, zxdg_output_v1*, const char*) {},
  };
  // Done after the globals are all in, since the manager may be announced after the outputs.
  for (const auto& output : survey.outputs) {
    output->placed = zxdg_output_manager_v1_get_xdg_output(survey.placing, output->output);
    zxdg_output_v1_add_listener(output->placed, &placed, output.get());
  }
  registry.roundTrip();
  // At scale 2 with transform 1, a 1600 x 1200 mode laid out as 1200 x 1600 gives true, as 600 x
  // 800 false. With no outputs the answer is false.
  return std::any_of(survey.outputs.begin(), survey.outputs.end(),
                     [](const auto& output) { return layoutIsMode(output->units); });
}
