// The settings page's glue: draws dialog 2003 as the dialog manager's model in zof.wasm holds
// it, at the places of its template in the dialog units of its font, hands every input to the
// model and draws it again. The settings themselves are the profile code's: it keeps them in
// the page's storage as the text of KivScrSvr.ini, which the page also takes from a file and
// gives back as one, byte for byte.
"use strict";

(async () => {
  const fileName = "KivScrSvr.ini";
  const root = document.documentElement;
  const dialog = document.getElementById("dialog");
  const client = document.getElementById("client");
  const status = document.getElementById("status");
  const box = document.getElementById("message");

  const zof = await createZof();
  const settingsState = zof.cwrap("zofSettingsState", "string", []);
  // The messages the procedure showed and the page has still to show, in their order; each
  // state tells those since the last.
  const waiting = [];
  const state = () => {
    const now = JSON.parse(settingsState());
    waiting.push(...now.messages);
    return now;
  };
  const type = zof.cwrap("zofSettingsType", "number", ["number", "string"]);
  const IDOK = 1;

  // The dialog base units of the template's font, as Windows derives them: the mean width of
  // the 52 Latin letters, rounded, and the font's full height.
  let units = null;
  const measure = (layout) => {
    const pixels = Math.round(layout.pointSize * 96 / 72);
    const font = `${pixels}px "${layout.typeface}", "IPAPGothic", sans-serif`;
    const context = document.createElement("canvas").getContext("2d");
    context.font = font;
    const letters = context.measureText("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const baseX = Math.round(letters.width / 52);
    const baseY = Math.ceil(letters.fontBoundingBoxAscent + letters.fontBoundingBoxDescent);
    return { font, x: (n) => Math.floor((n * baseX + 2) / 4), y: (n) => Math.floor((n * baseY + 4) / 8) };
  };

  let elements = [];
  let ids = [];  // of the controls, in template order
  // What takes the keyboard for the control at `index` of the template: a radio button's or a
  // check box's own input inside its label.
  const keyboardOf = (index) => elements[index] && (elements[index].input || elements[index]);
  // Gives the keyboard to the control that the model says has it, unless it is elsewhere on
  // the page.
  const followFocus = (now) => {
    const target = keyboardOf(now.focus);
    const active = document.activeElement;
    if (!target || box.open || !(active === document.body || dialog.contains(active))) return;
    if (active !== target) target.focus();
  };

  // The messages the procedure showed, one after the other, each until its OK. The box is
  // modal, as a message box is: the dialog and the rest of the page take no input while it
  // shows, and the keyboard goes back where it was once the last one is dismissed.
  let focusBefore = null;
  const showNext = () => {
    const message = waiting.shift();
    if (!message) {
      root.dataset.state = "ready";
      if (box.open) box.close();
      if (!focusBefore) return;
      const back = focusBefore;
      focusBefore = null;
      if (back.isConnected) back.focus();
      else followFocus(state());
      return;
    }
    document.getElementById("message-caption").textContent = message.caption;
    document.getElementById("message-text").textContent = message.text;
    root.dataset.state = "message";
    if (!box.open) {
      if (!focusBefore) focusBefore = document.activeElement;
      box.showModal();
    }
    okButton.focus();
  };
  const okButton = document.getElementById("message-ok");
  okButton.addEventListener("click", showNext);
  // Escape dismisses a box that has only OK, as on Windows; Tab has nowhere else to go. A
  // browser may close the box itself on a second Escape: that too counts as OK.
  box.addEventListener("cancel", (event) => {
    event.preventDefault();
    showNext();
  });
  box.addEventListener("close", () => {
    if (root.dataset.state === "message") showNext();
  });
  box.addEventListener("keydown", (event) => {
    if (event.key === "Tab") event.preventDefault();
  });
  // A click beside the button, or on the page under the box, leaves the keyboard on OK.
  box.addEventListener("mousedown", (event) => {
    if (event.target !== okButton) event.preventDefault();
  });

  // Sets the controls from the model; once the dialog has ended, opens it again from what the
  // storage now keeps, so that OK shows what was saved and Cancel what was there before.
  const refresh = () => {
    const now = state();
    if (!now.open) {
      status.textContent = now.result === IDOK ? `Saved in this browser as ${fileName}.` : "";
      open();
      return;
    }
    now.controls.forEach((control, index) => {
      const element = elements[index];
      if (!element) return;
      if (control.kind === "edit") element.value = control.text;
      else if (element.input) element.input.checked = control.check === 1;
    });
    if (!box.open) showNext();
    followFocus(now);
  };
  const command = (action) => {
    action();
    refresh();
  };

  const build = (layout) => {
    units = measure(layout);
    document.getElementById("caption-text").textContent = layout.caption;
    client.style.font = units.font;
    client.style.width = `${units.x(layout.width)}px`;
    client.style.height = `${units.y(layout.height)}px`;
    client.replaceChildren();
    ids = layout.controls.map((control) => control.id);
    elements = layout.controls.map((control) => {
      let element = null;
      switch (control.kind) {
        case "pushButton":
        case "defaultPushButton":
          element = document.createElement("button");
          element.type = "button";
          element.textContent = control.text;
          element.addEventListener("click", () => command(() => zof._zofSettingsClick(control.id)));
          break;
        case "radioButton":
        case "autoRadioButton":
        case "checkBox":
        case "autoCheckBox": {
          element = document.createElement("label");
          const input = document.createElement("input");
          input.type = control.kind.endsWith("CheckBox") ? "checkbox" : "radio";
          // The dialog's group, for what reads the page: which radio buttons belong together.
          if (input.type === "radio") input.name = `group-${control.group}`;
          input.tabIndex = control.tabStop ? 0 : -1;
          element.append(input, control.text);
          element.input = input;
          input.addEventListener("click", () => command(() => zof._zofSettingsClick(control.id)));
          break;
        }
        case "groupBox": {
          element = document.createElement("fieldset");
          const legend = document.createElement("legend");
          legend.textContent = control.text;
          element.append(legend);
          // A frame drawn around controls that lie above it in z-order.
          element.style.zIndex = "-1";
          element.style.pointerEvents = "none";
          break;
        }
        case "edit":
          element = document.createElement("input");
          element.type = "text";
          if (control.digitsOnly) element.inputMode = "numeric";
          element.style.textAlign = control.alignment;
          element.addEventListener("input", () => {
            // A refused key leaves the edit as the model has it.
            if (!type(control.id, element.value)) refresh();
          });
          break;
        case "icon": {
          element = document.createElement("canvas");
          element.width = element.height = 32;
          const pixels = zof.ccall("zofSettingsIcon", "number", ["string"], [control.text]);
          if (pixels) {
            const image = new ImageData(new Uint8ClampedArray(zof.HEAPU8.subarray(pixels, pixels + 32 * 32 * 4)), 32, 32);
            element.getContext("2d").putImageData(image, 0, 0);
          }
          break;
        }
        case "text":
          element = document.createElement("span");
          element.textContent = control.text;
          element.style.textAlign = control.alignment;
          if (control.centredVertically) {
            element.style.display = "flex";
            element.style.alignItems = "center";
          }
          break;
        default:
          return null;
      }
      if (control.id >= 0) element.id = `control-${control.id}`;
      element.style.left = `${units.x(control.x)}px`;
      element.style.top = `${units.y(control.y)}px`;
      // An icon static takes the size of its icon, as on Windows.
      if (control.kind !== "icon") {
        element.style.width = `${units.x(control.width)}px`;
        element.style.height = `${units.y(control.height)}px`;
      }
      client.append(element);
      return element;
    });
  };

  const open = () => {
    if (!zof._zofSettingsOpen()) {
      dialog.hidden = true;
      status.textContent = "The settings dialog could not be opened.";
      root.dataset.state = "refused";
      return;
    }
    const layout = state();
    build(layout);
    dialog.hidden = false;
    // The keyboard starts where the model put it, at the first tab stop.
    const first = keyboardOf(layout.focus);
    if (first && !box.open) first.focus();
    refresh();
  };

  // The keyboard follows the model wherever it goes inside the dialog, by a click or from the
  // rest of the page, so that Tab and the arrows move on from there.
  client.addEventListener("focusin", (event) => {
    const index = elements.findIndex((element) => element && element.contains(event.target));
    if (index >= 0) zof._zofSettingsFocus(ids[index]);
  });

  // The dialog's keys, as the dialog manager takes them: Tab and Shift+Tab through its tab
  // stops, the arrows through a group, selecting the radio buttons they reach, Enter for the
  // default button and Escape for Cancel; a button that has the keyboard takes Enter and Space
  // as its own click. Past the last tab stop, or before the first, Tab leaves the dialog for
  // the rest of the page, which a dialog on a page does not own.
  const arrows = { ArrowLeft: 1, ArrowUp: 1, ArrowRight: 0, ArrowDown: 0 };
  dialog.addEventListener("keydown", (event) => {
    if (event.ctrlKey || event.altKey || event.metaKey) return;
    if (event.key === "Tab") {
      const before = state().focus;
      zof._zofSettingsTab(event.shiftKey ? 1 : 0);
      const now = state();
      const round = before >= 0 && (event.shiftKey ? now.focus >= before : now.focus <= before);
      if (round) {
        zof._zofSettingsFocus(ids[before]);
        return;
      }
      event.preventDefault();
      followFocus(now);
      // As the dialog manager does, an edit reached by Tab has its whole text selected.
      const target = keyboardOf(now.focus);
      if (target && target.type === "text") target.select();
    } else if (event.key in arrows) {
      if (zof._zofSettingsArrow(arrows[event.key])) {
        event.preventDefault();
        refresh();
      }
    } else if (event.key === "Enter" && event.target.tagName !== "BUTTON") {
      event.preventDefault();
      command(() => zof._zofSettingsEnter());
    } else if (event.key === "Escape") {
      event.preventDefault();
      command(() => zof._zofSettingsEscape());
    }
  });
  // The caption's close button, which is no tab stop, as on Windows.
  const closeButton = document.getElementById("close");
  closeButton.addEventListener("mousedown", (event) => event.preventDefault());
  closeButton.addEventListener("click", () => command(() => zof._zofSettingsClose()));

  // The file's bytes go into the storage as they are, one character a byte, for the profile
  // code to read and rewrite.
  document.getElementById("load").addEventListener("change", async (event) => {
    const file = event.target.files[0];
    if (!file) return;
    const bytes = new Uint8Array(await file.arrayBuffer());
    let text = "";
    for (let at = 0; at < bytes.length; at += 8192) {
      text += String.fromCharCode.apply(null, bytes.subarray(at, at + 8192));
    }
    try {
      localStorage.setItem(fileName, text);
      status.textContent = `Loaded ${file.name}.`;
    } catch (error) {
      status.textContent = `${file.name} does not fit in this browser's storage.`;
    }
    event.target.value = "";
    open();
  });

  document.getElementById("save").addEventListener("click", () => {
    let text = null;
    try {
      text = localStorage.getItem(fileName);
    } catch (error) {
      text = null;
    }
    if (text === null) {
      status.textContent = "No settings are saved in this browser yet: OK saves them.";
      return;
    }
    const bytes = Uint8Array.from(text, (character) => character.charCodeAt(0));
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
    link.download = fileName;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
    status.textContent = `${fileName} saved.`;
  });

  open();
})();
