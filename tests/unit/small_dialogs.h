// Small dialog templates built in code, one control at a time, for the dialog manager's tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/soft/user/dialog_styles.h"
#include "platform/soft/user/dialog_template.h"

// A visible child control whose text names its id.
inline DialogTemplateControl control(int id, const char* className, DWORD style) {
  DialogTemplateControl c;
  c.id = id;
  c.className = className;
  c.style = WS_CHILD | WS_VISIBLE | style;
  c.text = "#" + std::to_string(id);
  return c;
}

inline DialogTemplate templateOf(std::vector<DialogTemplateControl> controls) {
  DialogTemplate layout;
  layout.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  layout.width = 200;
  layout.height = 100;
  layout.caption = "Small";
  layout.controls = std::move(controls);
  return layout;
}
