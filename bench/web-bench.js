// Frame times of the browser's page in headless Chromium, a measurement and no test: RenderFrame
// (one zofFrame) per background at 1920x1080 and 3840x2160, the whole page frame (RenderFrame,
// the areas it changed filled or put on the canvas), and the page's load and its first frame
// in a window of 1920 x 1080, which the Start button's click begins. Prints one line for each,
// in milliseconds, and the median number of areas a frame filled or put on the canvas.
//   NODE_PATH=/usr/share/nodejs node bench/web-bench.js <site folder, build/web> [frames]
"use strict";
const { openBrowser, fail } = require("../tests/e2e/web/devtools.js");

const [site, framesText] = process.argv.slice(2);
const frames = Number(framesText || 40);

// The mean of each of `frames` / 10 groups of ten frames, after ten unmeasured ones, and the
// median of those means: Chromium gives a page without cross-origin isolation the time only to
// 100 microseconds, longer than some frames. RenderFrame alone in one fresh module of the page's
// own, the whole page frame in another with the same seed, which draws the same frames.
const measure = (background, width, height) => `(async () => {
  const run = async (show) => {
    const zof = await createZof();
    zof.cwrap("zofSetOption", "string", ["string", "string"])("--background", "${background}");
    zof._zofSeed(1);
    if (!zof._zofStart(${width}, ${height}, 0, 0, 0)) return null;
    const canvas = document.createElement("canvas");
    canvas.width = ${width};
    canvas.height = ${height};
    // The page's own painter, which index.html loads.
    const paint = zofPainter(zof, canvas);
    const counts = [];
    const frame = () => {
      zof._zofFrame();
      if (show) counts.push(paint());
    };
    for (let i = 0; i < 10; ++i) frame();
    const means = [];
    for (let group = 0; group < Math.max(1, Math.floor(${frames} / 10)); ++group) {
      const start = performance.now();
      for (let i = 0; i < 10; ++i) frame();
      means.push((performance.now() - start) / 10);
    }
    zof._zofStop();
    const median = (list) => list.sort((a, b) => a - b)[list.length >> 1];
    return { ms: median(means), areas: show ? median(counts) : 0 };
  };
  const render = await run(false);
  const whole = await run(true);
  if (!render || !whole) return "no memory";
  return "render_ms=" + render.ms.toFixed(2) + " page_frame_ms=" + whole.ms.toFixed(2) +
    " areas=" + whole.areas;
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
