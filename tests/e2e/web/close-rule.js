// The close rule on the page in headless Chromium, over the DevTools protocol: each case clicks
// the page's Start button, gives the saver one input, and prints "ended" when the saver ended
// and the page is back as it was (the button, no picture, no full screen, the cursor), "running"
// when it still runs.
//   node close-rule.js <site folder>
"use strict";
const { openBrowser, messages, fail } = require("./devtools.js");

const site = process.argv[2];
const mouse = (page, type, x, y, button = "none") =>
  page.send("Input.dispatchMouseEvent", { type, x, y, button, clickCount: button === "none" ? 0 : 1 });
// From the Start button's middle, where the click leaves the cursor.
const inputs = {
  key: (page) => page.send("Input.dispatchKeyEvent", { type: "keyDown", key: "a", code: "KeyA", text: "a" }),
  button: async (page, x, y) => {
    await mouse(page, "mousePressed", x, y, "left");
    await mouse(page, "mouseReleased", x, y, "left");
  },
  touch: async (page, x, y) => {
    await page.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y }] });
    await page.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  },
  "a 5-pixel move": (page, x, y) => mouse(page, "mouseMoved", x + 3, y + 2),
  "a 4-pixel move": (page, x, y) => mouse(page, "mouseMoved", x + 2, y - 2),
};

(async () => {
  const browser = await openBrowser(site);
  for (const [name, input] of Object.entries(inputs)) {
    const page = await browser.open("", { width: 400, height: 300, deviceScaleFactor: 1 });
    const [x, y] = await page.start();
    const hidden = await page.evaluate("getComputedStyle(document.body).cursor");
    await input(page, x, y);
    const after = await page.evaluate(`[document.documentElement.dataset.state,
      getComputedStyle(document.getElementById("start")).display,
      getComputedStyle(document.getElementById("screen")).display,
      document.fullscreenElement === null, getComputedStyle(document.body).cursor]`);
    const [ended, button, picture, notFullScreen, cursor] = after;
    if (ended === "ended") {
      const back = button !== "none" && picture === "none" && notFullScreen && cursor !== "none" &&
        hidden === "none";
      console.log(`${name}: ${back ? "ended" : `ended, but the page is not back: ${after}`}`);
    } else {
      console.log(`${name}: running`);
    }
    await page.close();
    if (messages.length) fail(`${name}: messages on the console`);
  }
  await browser.close();
  process.exit(0);
})().catch((error) => fail(error.stack || String(error)));
