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
const { openBrowser, messages, fail, canvasHash } = require("./devtools.js");

const [site, ...rest] = process.argv.slice(2);
const screenshots = rest[0] === "--screenshots" ? rest[1] : null;
const queries = screenshots ? rest.slice(2) : rest;

// The size in the screen's pixels that the canvas takes on the page.
const placeSize = `(() => {
  const box = document.getElementById("screen").getBoundingClientRect();
  return Math.round(box.width * devicePixelRatio) + "x" + Math.round(box.height * devicePixelRatio);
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
      console.log(`${await page.evaluate(canvasHash)} ${await page.evaluate(placeSize)}`);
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
