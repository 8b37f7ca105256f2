// Reads each control's class and style bits once, as Windows' dialog manager and its controls
// interpret them, so that the model and the views act on one answer.
#include "platform/soft/user/dialog_controls.h"

#include <utility>

#include "platform/soft/user/dialog_styles.h"

namespace {

DialogControlKind buttonKind(DWORD style) {
  switch (style & BS_TYPEMASK) {
    case BS_DEFPUSHBUTTON: return DialogControlKind::defaultPushButton;
    // The dialog manager keeps no third state, so a three-state box is left to the procedure
    // like a plain check box, even with BS_AUTO3STATE.
    case BS_CHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: return DialogControlKind::checkBox;
    case BS_AUTOCHECKBOX: return DialogControlKind::autoCheckBox;
    case BS_RADIOBUTTON: return DialogControlKind::radioButton;
    case BS_AUTORADIOBUTTON: return DialogControlKind::autoRadioButton;
    case BS_GROUPBOX: return DialogControlKind::groupBox;
    // Push buttons, and the user-drawn and later types, which are clicked as push buttons are.
    default: return DialogControlKind::pushButton;
  }
}

DialogControlKind kindOf(const DialogTemplateControl& control) {
  if (control.className == "BUTTON") return buttonKind(control.style);
  if (control.className == "EDIT") return DialogControlKind::edit;
  if (control.className == "STATIC")
    return (control.style & SS_TYPEMASK) == SS_ICON ? DialogControlKind::icon
                                                    : DialogControlKind::text;
  return DialogControlKind::unsupported;
}

DialogTextAlignment alignmentOf(DialogControlKind kind, DWORD style) {
  if (kind == DialogControlKind::edit) {
    // ES_CENTER and ES_RIGHT are bits of their own; an edit with both is taken as right-aligned.
    if (style & ES_RIGHT) return DialogTextAlignment::right;
    if (style & ES_CENTER) return DialogTextAlignment::centre;
  } else if (kind == DialogControlKind::text) {
    // A static's alignment is its type, not a bit of its own.
    if ((style & SS_TYPEMASK) == SS_RIGHT) return DialogTextAlignment::right;
    if ((style & SS_TYPEMASK) == SS_CENTER) return DialogTextAlignment::centre;
  }
  return DialogTextAlignment::left;
}

}  // namespace

std::vector<DialogControlState> dialogControlsOf(const DialogTemplate& layout) {
  std::vector<DialogControlState> controls;
  controls.reserve(layout.controls.size());
  bool defaultTaken = false;
  for (const DialogTemplateControl& control : layout.controls) {
    DialogControlState state;
    state.layout = control;
    state.kind = kindOf(control);
    if (!controls.empty())
      state.group = controls.back().group + ((control.style & WS_GROUP) ? 1 : 0);
    state.tabStop = (control.style & WS_TABSTOP) != 0;
    // Enter presses one button, so a template's later BS_DEFPUSHBUTTONs are not the default.
    state.isDefault = state.kind == DialogControlKind::defaultPushButton && !defaultTaken;
    defaultTaken = defaultTaken || state.isDefault;
    state.digitsOnly = state.kind == DialogControlKind::edit && (control.style & ES_NUMBER);
    state.alignment = alignmentOf(state.kind, control.style);
    state.centredVertically =
        state.kind == DialogControlKind::text && (control.style & SS_CENTERIMAGE);
    // Statics and buttons start with the template's text; edits take it as well.
    state.text = control.text;
    controls.push_back(std::move(state));
  }
  return controls;
}

bool takesTyped(const DialogControlState& control, std::string_view typed) {
  if (!control.digitsOnly) return true;
  for (const char c : typed)
    if (c < '0' || c > '9') return false;
  return true;
}
