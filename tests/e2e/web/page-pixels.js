// Opens each page of the query list in headless Chromium, over the DevTools protocol, from the
// site folder served on 127.0.0.1, and prints one line for each: the SHA-256 of the canvas's
// pixels as RGB bytes, its size, and the size in the screen's pixels that it takes on the page;
// or "refused: <the page's message>". A page without a size is started with its Start button.
// A query written "@<ratio> <query>" opens in a window of
// 400 x 300 at that devicePixelRatio, whose screenshot goes to <screenshots>/<n>.png, n counting
// the queries from 0, when the folder is given. Any message on the browser's console, or a page
// that never shows its picture, fails the run.
//   node page-pixels.js <site folder> [--screenshots <folder>] <query>...
"use strict";
const fs = require("fs");
const path = require("path");
const { openBrowser, messages, fail } = require("./devtools.js");

const [site, ...rest] = process.argv.slice(2);
const screenshots = rest[0] === "--screenshots" ? rest[1] : null;
const queries = screenshots ? rest.slice(2) : rest;

// The SHA-256 of the canvas as RGB bytes, its size and its place's size, as the page works them out.
const canvasHash = `(async () => {
  const canvas = document.getElementById("screen");
  const rgba = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
  const rgb = new Uint8Array(canvas.width * canvas.height * 3);
  for (let i = 0, j = 0; i < rgba.length; i += 4) {
    rgb[j++] = rgba[i]; rgb[j++] = rgba[i + 1]; rgb[j++] = rgba[i + 2];
  }
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", rgb));
  const box = canvas.getBoundingClientRect();
  return [...digest].map((b) => b.toString(16).padStart(2, "0")).join("") +
    " " + canvas.width + "x" + canvas.height + " " + Math.round(box.width * devicePixelRatio) +
    "x" + Math.round(box.height * devicePixelRatio);
})()`;

(async () => {
  const browser = await openBrowser(site);
  for (const [index, written] of queries.entries()) {
    const [, ratio, query] = written.match(/^(?:@([0-9.]+) )?(.*)$/);
    const page = await browser.open(query,
      ratio && { width: 400, height: 300, deviceScaleFactor: Number(ratio) });
    // A page without a size shows the saver once its Start button is clicked.
    if (page.state === "ready") {
      await page.start();
      page.state = "shown";
    }
    if (page.state === "refused") {
      console.log(`refused: ${await page.evaluate('document.getElementById("message").textContent')}`);
    } else {
      console.log(await page.evaluate(canvasHash));
    }
    if (ratio && screenshots) {
      const { data } = await page.send("Page.captureScreenshot", { format: "png" });
      fs.writeFileSync(path.join(screenshots, `${index}.png`), Buffer.from(data, "base64"));
    }
    await page.close();
    if (messages.length) fail(`'${query}' put messages on the console`);
  }
  await browser.close();
  process.exit(0);
})().catch((error) => fail(error.stack || String(error)));
