// Frame times of the browser's page in headless Chromium, a measurement and no test: RenderFrame
// (one zofFrame) per background at 1920x1080 and 3840x2160, the whole page frame (RenderFrame,
// the areas it changed filled or put on the canvas), and the page's load and its first frame
// in a window of 1920 x 1080, which the Start button's click begins. Prints one line for each,
// medians in milliseconds, and the median number of areas put on the canvas.
//   NODE_PATH=/usr/share/nodejs node bench/web-bench.js <site folder, build/web> [frames]
"use strict";
const { openBrowser, fail } = require("../tests/e2e/web/devtools.js");

const [site, framesText] = process.argv.slice(2);
const frames = Number(framesText || 40);

// In a fresh module of the page's own, the median of each step over `frames` frames after ten
// unmeasured ones.
const measure = (background, width, height) => `(async () => {
  const zof = await createZof();
  zof.cwrap("zofSetOption", "string", ["string", "string"])("--background", "${background}");
  zof._zofSeed(1);
  if (!zof._zofStart(${width}, ${height})) return "no memory";
  const canvas = document.createElement("canvas");
  canvas.width = ${width};
  canvas.height = ${height};
  const context = canvas.getContext("2d");
  const median = (list) => list.sort((a, b) => a - b)[list.length >> 1];
  const render = [], whole = [], counts = [];
  let image = null;
  for (let frame = 0; frame < ${frames} + 10; ++frame) {
    const start = performance.now();
    zof._zofFrame();
    const rendered = performance.now();
    // As the page does it: only the areas that changed, filled or put from the picture in the
    // module's memory.
    const count = zof._zofTakeChanged();
    const { buffer } = zof.HEAPU8;
    if (!image || image.data.buffer !== buffer) {
      image = new ImageData(new Uint8ClampedArray(buffer, zof._zofPixels(), ${width * height * 4}),
        ${width}, ${height});
    }
    const areas = new Int32Array(buffer, zof._zofChangedAreas(), count * 5);
    for (let i = 0; i < areas.length; i += 5) {
      const [left, top, width, height, colour] = areas.subarray(i, i + 5);
      if (colour < 0) {
        context.putImageData(image, 0, 0, left, top, width, height);
      } else {
        context.fillStyle = "#" + colour.toString(16).padStart(6, "0");
        context.fillRect(left, top, width, height);
      }
    }
    const end = performance.now();
    if (frame < 10) continue;
    render.push(rendered - start);
    whole.push(end - start);
    counts.push(count);
  }
  return "render_ms=" + median(render).toFixed(2) + " page_frame_ms=" + median(whole).toFixed(2) +
    " areas=" + median(counts);
})()`;

(async () => {
  const browser = await openBrowser(site);
  const page = await browser.open("seed=1&size=16x16&frames=1");
  for (const [width, height] of [[1920, 1080], [3840, 2160]]) {
    for (const background of ["shore", "space", "earth"]) {
      console.log(`${background} ${width}x${height} ${await page.evaluate(measure(background, width, height))}`);
    }
  }
  await page.close();
  const loaded = await browser.open("", { width: 1920, height: 1080, deviceScaleFactor: 1 });
  await loaded.start();
  console.log(await loaded.evaluate(`(() => {
    const navigation = performance.getEntriesByType("navigation")[0];
    const start = performance.getEntriesByName("zof-start")[0];
    const first = performance.getEntriesByName("zof-first-frame")[0];
    return "load_ms=" + navigation.loadEventEnd.toFixed(1) + " first_frame_ms=" +
      (first.startTime - start.startTime).toFixed(1) + " (1920x1080, after the Start button's click)";
  })()`));
  await loaded.close();
  await browser.close();
  process.exit(0);
})().catch((error) => fail(error.stack || String(error)));
