// The settings page in headless Chromium, over the DevTools protocol, in one browser whose
// storage the steps share. Changes are written "<id>=<text>", typed into the edit of that
// control id, or "click=<id>", a click on that control; OK then ends the dialog.
//   node settings-page.js <site> <downloads folder> nine <changes> <saver query>
//     makes the changes, presses OK and opens the page again: prints the changes as the new page
//     shows them (a click as "click=<id>" when its button is checked), then the saver page's
//     canvas at the query (as page-pixels.js), then the name of the KivScrSvr.ini that Save
//     gave, in the downloads folder.
//   node settings-page.js <site> <downloads folder> caution <change>...
//     for each change on a fresh dialog: presses OK and prints what the message boxes said,
//     "<caption>: <text>" joined by " | ", or "no message"; then whether the dialog stayed open.
//   node settings-page.js <site> <downloads folder> full <change>...
//     the same, in a browser whose storage is full.
//   node settings-page.js <site> <downloads folder> keys <change> <change>
//     makes the first change, presses Enter in its edit and prints the edit, then the edit on a
//     new page; then the same with the second change and Escape.
//   node settings-page.js <site> <downloads folder> load <file> <changes>
//     loads the file with the page's file field, makes the changes, presses OK, and prints the
//     name of the file that Save gave.
//   node settings-page.js <site> <downloads folder> tab <count>
//     presses Tab that many times, then Shift+Tab as many, and prints where the keyboard went
//     after each, one line each way: a control's id, or the id of what else on the page has it.
//   node settings-page.js <site> <downloads folder> arrows <tabs> <arrow keys>
//     presses Tab that many times and then each arrow key (Left, Up, Right, Down), printing
//     after each "<control that has the keyboard>/<radio button of its group that is checked>";
//     then Enter, and on a new page the radio button of that group that is checked; then in
//     edit 1000 ArrowRight, and where the keyboard is.
//   node settings-page.js <site> <downloads folder> close <change>
//     makes the change, clicks the caption's close button, and prints the edit, then the edit
//     on a new page, and the page's status.
//   node settings-page.js <site> <downloads folder> modal <change>
//     makes the change in its edit and presses Enter there, which brings up a message box;
//     clicks the page's file field and edit 1001 and presses Tab, then prints where the
//     keyboard is and the page's state; presses Escape, then prints where the keyboard is and
//     how many file choosers the page opened; then clicks the file field and prints how many it
//     opened in all.
// Any message on the browser's console fails the run.
"use strict";
const fs = require("fs");
const path = require("path");
const { openBrowser, messages, fail, waitFor, canvasHash } = require("./devtools.js");

const [site, downloads, mode, ...rest] = process.argv.slice(2);

const state = (page) => page.evaluate("document.documentElement.dataset.state");
const apply = async (page, changes) => {
  for (const change of changes.split(" ").filter(Boolean)) {
    const [name, value] = change.split("=");
    const done = await page.evaluate(`(() => {
      const element = document.getElementById("control-${name === "click" ? value : name}");
      if (!element) return false;
      if (${name === "click"}) {
        (element.querySelector("input") || element).click();
      } else {
        element.value = ${JSON.stringify(value)};
        element.dispatchEvent(new Event("input"));
      }
      return true;
    })()`);
    if (!done) fail(`no control for '${change}'`);
  }
};
const pressOk = (page) => page.evaluate('document.getElementById("control-1").click()');
const shown = (page, changes) => page.evaluate(`${JSON.stringify(changes.split(" ").filter(Boolean))}
  .map((change) => {
    const [name, value] = change.split("=");
    if (name === "click") {
      const input = document.querySelector("#control-" + value + " input");
      return input && input.checked ? change : "click=" + value + " (unchecked)";
    }
    return name + "=" + document.getElementById("control-" + name).value;
  }).join(" ")`);

// A key pressed and let go, with Shift held when `shift`.
const keyCodes = { Enter: 13, Escape: 27, Tab: 9, ArrowLeft: 37, ArrowUp: 38, ArrowRight: 39,
  ArrowDown: 40 };
const press = async (page, key, shift = false) => {
  const code = keyCodes[key];
  // Enter types a character; the others are keys without text.
  const down = key === "Enter" ? { type: "keyDown", text: "\r" } : { type: "rawKeyDown" };
  for (const event of [down, { type: "keyUp" }]) {
    await page.send("Input.dispatchKeyEvent", { ...event, key, code: key,
      windowsVirtualKeyCode: code, nativeVirtualKeyCode: code, modifiers: shift ? 8 : 0 });
  }
};
// A click of the mouse in the middle of the element with that id, scrolled into the window.
const clickOn = async (page, id) => {
  const [x, y] = await page.evaluate(`(() => {
    const element = document.getElementById(${JSON.stringify(id)});
    element.scrollIntoView({ block: "center", inline: "center" });
    const box = element.getBoundingClientRect();
    return [box.left + box.width / 2, box.top + box.height / 2];
  })()`);
  for (const type of ["mouseMoved", "mousePressed", "mouseReleased"]) {
    const button = type === "mouseMoved" ? "none" : "left";
    await page.send("Input.dispatchMouseEvent",
      { type, x, y, button, clickCount: button === "none" ? 0 : 1 });
  }
};
// What has the keyboard: the id of the dialog's control, or of anything else on the page.
const keyboard = (page) => page.evaluate(`(() => {
  const active = document.activeElement;
  const control = active.closest("#client > *");
  return control ? control.id.replace("control-", "") : active.id || active.tagName.toLowerCase();
})()`);
// The radio buttons of a group that are checked, by the name that the page gives the group.
const checkedIn = (page, group) => page.evaluate(`[...document.querySelectorAll(
  "#client input[name='" + ${JSON.stringify(group)} + "']:checked")]
  .map((input) => input.closest("#client > *").id.replace("control-", "")).join(",") || "none"`);
const groupOfKeyboard = (page) => page.evaluate("document.activeElement.name || ''");

// Clicks Save into a folder of its own and gives the file's name once the download is whole.
let saves = 0;
const save = async (browser, page) => {
  const folder = path.join(downloads, String(saves++));
  fs.mkdirSync(folder, { recursive: true });
  await browser.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: folder });
  await page.evaluate('document.getElementById("save").click()');
  const name = await waitFor(() => {
    const names = fs.readdirSync(folder);
    return names.length === 1 && !names[0].endsWith(".crdownload") && names[0];
  }, "the download of KivScrSvr.ini");
  return path.join(folder, name);
};
const settingsPage = async (browser) => {
  const page = await browser.open("settings.html");
  if (page.state !== "ready") fail(`the settings page is '${page.state}'`);
  return page;
};

(async () => {
  const browser = await openBrowser(site);
  if (mode === "nine") {
    const [changes, query] = rest;
    let page = await settingsPage(browser);
    await apply(page, changes);
    await pressOk(page);
    if ((await state(page)) !== "ready") fail(`OK left the page '${await state(page)}'`);
    await page.close();
    page = await settingsPage(browser);
    console.log(await shown(page, changes));
    const saver = await browser.open(query);
    console.log(await saver.evaluate(canvasHash));
    await saver.close();
    console.log(await save(browser, page));
    await page.close();
  } else if (mode === "caution" || mode === "full") {
    for (const change of rest) {
      const page = await settingsPage(browser);
      // Storage filled to the last character, which leaves no room for the settings.
      if (mode === "full") {
        await page.evaluate(`(() => {
          for (let size = 1 << 22, n = 0; size >= 1; ++n) {
            try {
              localStorage.setItem("filler" + n, "x".repeat(size));
            } catch (error) {
              size >>= 1;
            }
          }
        })()`);
      }
      await apply(page, change);
      await pressOk(page);
      const said = [];
      while ((await state(page)) === "message") {
        said.push(await page.evaluate(`document.getElementById("message-caption").textContent +
          ": " + document.getElementById("message-text").textContent`));
        await page.evaluate('document.getElementById("message-ok").click()');
      }
      const open = !(await page.evaluate('document.getElementById("status").textContent'))
        .startsWith("Saved");
      console.log(`${said.length ? said.join(" | ") : "no message"}; ${open ? "still open" : "ended"}`);
      await page.close();
    }
  } else if (mode === "keys") {
    // Enter in the edit, then on a new page the other change and Escape.
    const [kept, dropped] = rest;
    for (const [change, name] of [[kept, "Enter"], [dropped, "Escape"]]) {
      let page = await settingsPage(browser);
      await apply(page, change);
      await page.evaluate(`document.getElementById("control-${change.split("=")[0]}").focus()`);
      await press(page, name);
      const edit = `${change.split("=")[0]}=`;
      // The dialog that a key ended opens again at once from the storage.
      const same = await shown(page, edit);
      await page.close();
      page = await settingsPage(browser);
      console.log(`${same}, on a new page ${await shown(page, edit)}`);
      await page.close();
    }
  } else if (mode === "load") {
    const [file, changes] = rest;
    const page = await settingsPage(browser);
    const { root } = await page.send("DOM.getDocument");
    const { nodeId } = await page.send("DOM.querySelector", { nodeId: root.nodeId, selector: "#load" });
    await page.send("DOM.setFileInputFiles", { nodeId, files: [path.resolve(file)] });
    await waitFor(async () => (await page.evaluate('document.getElementById("status").textContent'))
      .startsWith("Loaded"), "the file's load");
    await apply(page, changes);
    await pressOk(page);
    console.log(await save(browser, page));
    await page.close();
  } else if (mode === "tab") {
    const count = Number(rest[0]);
    const page = await settingsPage(browser);
    for (const shift of [false, true]) {
      const went = [];
      for (let n = 0; n < count; ++n) {
        await press(page, "Tab", shift);
        went.push(await keyboard(page));
      }
      console.log(went.join(" "));
    }
    await page.close();
  } else if (mode === "arrows") {
    const [tabs, keys] = rest;
    let page = await settingsPage(browser);
    for (let n = 0; n < Number(tabs); ++n) await press(page, "Tab");
    const group = await groupOfKeyboard(page);
    const went = [];
    for (const key of keys.split(" ")) {
      await press(page, `Arrow${key}`);
      went.push(`${await keyboard(page)}/${await checkedIn(page, group)}`);
    }
    console.log(went.join(" "));
    await press(page, "Enter");
    await page.close();
    page = await settingsPage(browser);
    console.log(await checkedIn(page, group));
    await page.evaluate('document.getElementById("control-1000").focus()');
    await press(page, "ArrowRight");
    console.log(await keyboard(page));
    await page.close();
  } else if (mode === "close") {
    const [change] = rest;
    const edit = `${change.split("=")[0]}=`;
    let page = await settingsPage(browser);
    await apply(page, change);
    await clickOn(page, "close");
    const same = await shown(page, edit);
    const status = await page.evaluate('document.getElementById("status").textContent');
    await page.close();
    page = await settingsPage(browser);
    console.log(`${same}, on a new page ${await shown(page, edit)}, status '${status}'`);
    await page.close();
  } else if (mode === "modal") {
    const [change] = rest;
    const page = await settingsPage(browser);
    let choosers = 0;
    page.on("Page.fileChooserOpened", () => ++choosers);
    await page.send("Page.setInterceptFileChooserDialog", { enabled: true });
    await apply(page, change);
    await page.evaluate(`document.getElementById("control-${change.split("=")[0]}").focus()`);
    await press(page, "Enter");
    if ((await state(page)) !== "message") fail(`Enter with '${change}' showed no message`);
    await clickOn(page, "load");
    await clickOn(page, "control-1001");
    await press(page, "Tab");
    const during = `${await keyboard(page)} ${await state(page)}`;
    await press(page, "Escape");
    const after = await keyboard(page);
    // The page's events come in their order, so that a chooser opened under the box would
    // be counted once the box is gone, and would make two in all.
    const choosersUnderTheBox = choosers;
    await clickOn(page, "load");
    await waitFor(() => choosers > 0, "a file chooser from the file field");
    await keyboard(page);
    console.log(`${during}; ${after}; ${choosersUnderTheBox} then ${choosers}`);
    await page.close();
  } else {
    fail(`no mode '${mode}'`);
  }
  if (messages.length) fail(`${mode}: messages on the console`);
  await browser.close();
  process.exit(0);
})().catch((error) => fail(error.stack || String(error)));
