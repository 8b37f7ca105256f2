// The page's glue to the saver in zof.wasm: the query's options, the canvas in the device's
// pixels, and a frame whenever the page's frame callback finds the saver's pause over.
"use strict";

(async () => {
  const query = new URLSearchParams(location.search);
  const canvas = document.getElementById("screen");
  const message = document.getElementById("message");
  const refuse = (text) => {
    message.textContent = text;
    message.hidden = false;
    document.documentElement.dataset.state = "refused";
  };
  // A whole decimal number within [low, high], as zof-render reads one; null otherwise.
  const number = (text, low, high) => {
    if (!/^[0-9]+$/.test(text)) return null;
    const value = Number(text);
    return value >= low && value <= high ? value : null;
  };

  const zof = await createZof();
  const setOption = zof.cwrap("zofSetOption", "string", ["string", "string"]);

  // Fixed for tests and shared links: the seed, the picture's size and the frame to stop on.
  let size = null;
  let frames = null;
  for (const [name, value] of query) {
    if (name === "seed") {
      const seed = number(value, 0, 4294967295);
      if (seed === null) return refuse(`seed takes a number from 0 to 4294967295, not '${value}'`);
      zof._zofSeed(seed >>> 0);
    } else if (name === "size") {
      const [width, height, rest] = value.split("x");
      size = rest === undefined && width && height
        ? [number(width, 1, 16384), number(height, 1, 16384)] : [null, null];
      if (size.includes(null)) return refuse(`size takes WxH, each from 1 to 16384, not '${value}'`);
    } else if (name === "frames") {
      frames = number(value, 1, 100000000);
      if (frames === null) return refuse(`frames takes a number from 1 to 100000000, not '${value}'`);
    } else {
      const refusal = setOption(`--${name}`, value);
      if (refusal) return refuse(refusal);
    }
  }

  // One canvas pixel to one pixel of the screen: a given size at the top-left, else the page.
  const ratio = window.devicePixelRatio || 1;
  const [width, height] = size || [Math.round(innerWidth * ratio), Math.round(innerHeight * ratio)];
  canvas.width = width;
  canvas.height = height;
  canvas.style.width = `${width / ratio}px`;
  canvas.style.height = `${height / ratio}px`;
  if (!zof._zofStart(width, height)) return refuse(`not enough memory for a ${width} x ${height} picture`);

  const context = canvas.getContext("2d");
  const image = context.createImageData(width, height);
  // Only the rows that the frames changed since the last picture go to the canvas.
  const show = () => {
    const pixels = zof._zofPixels();
    const top = zof._zofChangedTop();
    const bottom = zof._zofChangedBottom();
    if (top >= bottom) return;
    const row = width * 4;
    image.data.set(zof.HEAPU8.subarray(pixels + top * row, pixels + bottom * row), top * row);
    context.putImageData(image, 0, 0, 0, top, width, bottom - top);
  };

  if (frames !== null) {
    // The picture of that frame, drawn at once rather than at the saver's pace.
    for (let frame = 0; frame < frames; ++frame) zof._zofFrame();
    show();
    document.documentElement.dataset.state = "shown";
    return;
  }
  let due = 0;
  const tick = (now) => {
    if (now >= due) {
      const pause = zof._zofFrame();
      show();
      if (!document.documentElement.dataset.state) performance.mark("zof-first-frame");
      document.documentElement.dataset.state = "shown";
      if (pause === 0) return;
      due = now + pause;
    }
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
})();
