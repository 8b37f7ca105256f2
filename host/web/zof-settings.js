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
  const state = () => JSON.parse(settingsState());
  const type = zof.cwrap("zofSettingsType", "number", ["number", "string"]);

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

  // The messages the procedure showed, one after the other, each until its OK; the dialog takes
  // no input meanwhile, as under a modal message box.
  const waiting = [];
  const showNext = () => {
    const message = waiting.shift();
    box.hidden = !message;
    dialog.inert = Boolean(message);
    if (!message) {
      root.dataset.state = "ready";
      return;
    }
    document.getElementById("message-caption").textContent = message.caption;
    document.getElementById("message-text").textContent = message.text;
    root.dataset.state = "message";
    document.getElementById("message-ok").focus();
  };
  document.getElementById("message-ok").addEventListener("click", showNext);

  let elements = [];
  let lastCommand = null;
  // Sets the controls from the model; once the dialog has ended, opens it again from what the
  // storage now keeps, so that OK shows what was saved and Cancel what was there before.
  const refresh = () => {
    const now = state();
    waiting.push(...now.messages);
    if (!now.open) {
      status.textContent = lastCommand === "ok" ? `Saved in this browser as ${fileName}.` : "";
      return open();
    }
    now.controls.forEach((control, index) => {
      const element = elements[index];
      if (!element) return;
      if (control.kind === "edit") element.value = control.text;
      else if (element.input) element.input.checked = control.check === 1;
    });
    if (box.hidden) showNext();
  };
  const command = (action, name) => {
    lastCommand = name;
    action();
    refresh();
  };

  const build = (layout) => {
    units = measure(layout);
    document.getElementById("caption").textContent = layout.caption;
    client.style.font = units.font;
    client.style.width = `${units.x(layout.width)}px`;
    client.style.height = `${units.y(layout.height)}px`;
    client.replaceChildren();
    elements = layout.controls.map((control) => {
      let element = null;
      switch (control.kind) {
        case "pushButton":
        case "defaultPushButton":
          element = document.createElement("button");
          element.type = "button";
          element.textContent = control.text;
          element.addEventListener("click", () => command(() => zof._zofSettingsClick(control.id),
            control.id === 1 ? "ok" : control.id === 2 ? "cancel" : null));
          break;
        case "radioButton":
        case "autoRadioButton":
        case "checkBox":
        case "autoCheckBox": {
          element = document.createElement("label");
          const input = document.createElement("input");
          input.type = control.kind.endsWith("CheckBox") ? "checkbox" : "radio";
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
    waiting.push(...layout.messages);
    build(layout);
    dialog.hidden = false;
    refresh();
    // The keyboard starts at the first control that takes it, as WM_INITDIALOG names it.
    const first = layout.controls.findIndex((control) => control.tabStop);
    if (first >= 0 && elements[first] && box.hidden) elements[first].focus();
  };

  // Enter presses the default button and Escape cancels, as in any dialog; a button that has
  // the focus takes Enter as its own click.
  dialog.addEventListener("keydown", (event) => {
    if (event.key === "Enter" && event.target.tagName !== "BUTTON") {
      event.preventDefault();
      command(() => zof._zofSettingsEnter(), "ok");
    } else if (event.key === "Escape") {
      event.preventDefault();
      command(() => zof._zofSettingsEscape(), "cancel");
    }
  });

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
    lastCommand = null;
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
