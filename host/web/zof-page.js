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
  if (frames !== null && !size) return refuse("frames needs a size");

  const show = zofPainter(zof, canvas);

  // One canvas pixel to one pixel of the screen, the canvas at the page's top-left.
  const ratio = window.devicePixelRatio || 1;
  const place = (width, height) => {
    canvas.width = width;
    canvas.style.width = `${width / ratio}px`;
    canvas.height = height;
    canvas.style.height = `${height / ratio}px`;
  };

  if (size) {
    // The picture alone, as zof-render renders it: of that frame, drawn at once, or at the
    // saver's pace from the first.
    const [width, height] = size;
    place(width, height);
    if (!zof._zofStart(width, height, 0, 0, 0)) {
      return refuse(`not enough memory for a ${width} x ${height} picture`);
    }
    if (frames !== null) {
      // Each frame goes to the canvas as the saver's do, so that the picture is theirs too.
      for (let frame = 0; frame < frames; ++frame) {
        zof._zofFrame();
        show();
      }
      document.documentElement.dataset.state = "shown";
      return;
    }
  }

  // The saver at its pace, until the close rule ends it.
  let running = false;
  let wakeLock = null;
  let due = 0;
  const tick = (now) => {
    if (!running) return;
    if (now >= due) {
      const pause = zof._zofFrame();
      show();
      if (document.documentElement.dataset.state !== "shown") performance.mark("zof-first-frame");
      document.documentElement.dataset.state = "shown";
      if (pause === 0) return;
      due = now + pause;
    }
    requestAnimationFrame(tick);
  };
  const start = document.getElementById("start");
  const settings = document.getElementById("settings");
  const end = () => {
    if (!running) return;
    running = false;
    zof._zofStop();
    document.body.classList.remove("running");
    canvas.hidden = true;
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    if (wakeLock) wakeLock.release().catch(() => {});
    wakeLock = null;
    start.hidden = settings.hidden = false;
    document.documentElement.dataset.state = "ended";
  };
  // Input reaches the saver only while it runs; what ends it is the close rule's to say.
  const device = (event) => [Math.round(event.clientX * ratio), Math.round(event.clientY * ratio)];
  // The input that ends the saver does nothing else: a tap, say, never goes on to the Start
  // button that is back under it.
  const ends = (event, yes) => {
    if (!running || !yes) return;
    event.preventDefault();
    end();
  };
  addEventListener("keydown", (event) => ends(event, zof._zofKeyEnds()));
  addEventListener("mousedown", (event) => ends(event, zof._zofButtonEnds()));
  addEventListener("touchstart", (event) => ends(event, zof._zofButtonEnds()), { passive: false });
  addEventListener("mousemove", (event) => ends(event, zof._zofMoveEnds(...device(event))));
  document.addEventListener("visibilitychange",
    (event) => ends(event, document.hidden && zof._zofHidingEnds()));

  const begin = async (event) => {
    performance.mark("zof-start");
    start.hidden = settings.hidden = true;
    // Browsers allow full screen only on a gesture, such as this click.
    await document.documentElement.requestFullscreen().catch(() => {});
    wakeLock = await navigator.wakeLock?.request("screen").catch(() => null);
    const [width, height] = [Math.round(innerWidth * ratio), Math.round(innerHeight * ratio)];
    place(width, height);
    canvas.hidden = false;
    if (!zof._zofStart(width, height, 1, ...device(event))) {
      start.hidden = settings.hidden = false;
      return refuse(`not enough memory for a ${width} x ${height} picture`);
    }
    document.body.classList.add("running");
    running = true;
    due = 0;
    requestAnimationFrame(tick);
  };
  if (size) {
    running = true;
    requestAnimationFrame(tick);
    return;
  }
  canvas.hidden = true;
  start.hidden = settings.hidden = false;
  start.addEventListener("click", begin);
  document.documentElement.dataset.state = "ready";
})();
