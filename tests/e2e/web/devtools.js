// Headless Chromium driven through the DevTools protocol, over a folder of static files served
// on 127.0.0.1: what the page's test and its benchmark share. Needs node's ws module (Debian:
// node-ws, found through NODE_PATH=/usr/share/nodejs).
"use strict";
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const { spawn } = require("child_process");
const WebSocket = require("ws");

const patienceMs = 30000;

// What the pages put on the browser's console, in the order it came.
const messages = [];

const fail = (text) => {
  console.error(`${path.basename(process.argv[1])}: ${text}`);
  for (const message of messages) console.error(`  console: ${message}`);
  process.exit(1);
};

// Polls `condition` every 50 ms until it gives a value; fails once the patience is over.
const waitFor = async (condition, what) => {
  const until = Date.now() + patienceMs;
  for (;;) {
    const value = await condition();
    if (value) return value;
    if (Date.now() > until) fail(`${what} did not happen within ${patienceMs / 1000} s`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
};

const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm" };

function serve(site) {
  const server = http.createServer((request, response) => {
    const asked = path.join(site, decodeURIComponent(new URL(request.url, "http://host").pathname));
    const name = asked.endsWith("/") ? path.join(asked, "index.html") : asked;
    fs.readFile(name, (error, bytes) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, { "Content-Type": types[path.extname(name)] || "application/octet-stream" });
      response.end(bytes);
    });
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// The browser with the site's address; open(query, metrics) gives a page's session, close() ends it.
async function openBrowser(site) {
  const server = await serve(site);
  const address = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "zof-web-chromium-"));
  const browser = spawn("chromium", ["--headless=new", "--no-sandbox", "--disable-gpu",
    "--no-first-run", "--remote-debugging-port=0", `--user-data-dir=${profile}`, "about:blank"],
    { stdio: "ignore" });
  // Chromium writes to its profile until it has ended.
  const browserEnded = new Promise((resolve) => browser.on("exit", resolve));
  process.on("exit", () => browser.kill("SIGKILL"));
  browser.on("error", (error) => fail(`chromium did not start (Debian: chromium): ${error.message}`));
  const portFile = path.join(profile, "DevToolsActivePort");
  const [port, socketPath] = (await waitFor(() => fs.existsSync(portFile) &&
    fs.readFileSync(portFile, "utf8").split("\n").length >= 2 && fs.readFileSync(portFile, "utf8"),
    "chromium's DevTools port")).split("\n");
  const socket = new WebSocket(`ws://127.0.0.1:${port}${socketPath}`);
  await new Promise((resolve, reject) => socket.on("open", resolve).on("error", reject));

  let nextId = 1;
  const pending = new Map();
  const listeners = [];  // { method, sessionId, callback } of the pages' events
  socket.on("message", (data) => {
    const message = JSON.parse(data);
    for (const listener of listeners) {
      if (listener.method === message.method && listener.sessionId === message.sessionId) {
        listener.callback(message.params);
      }
    }
    if (message.id && pending.has(message.id)) {
      const { resolve, reject } = pending.get(message.id);
      pending.delete(message.id);
      if (message.error) reject(new Error(message.error.message));
      else resolve(message.result);
    } else if (message.method === "Runtime.consoleAPICalled") {
      messages.push(message.params.args.map((a) => a.value ?? a.description).join(" "));
    } else if (message.method === "Runtime.exceptionThrown") {
      messages.push(message.params.exceptionDetails.exception?.description ??
        message.params.exceptionDetails.text);
    } else if (message.method === "Log.entryAdded") {
      messages.push(message.params.entry.text);
    }
  });
  const send = (method, params = {}, sessionId) => new Promise((resolve, reject) => {
    const id = nextId++;
    pending.set(id, { resolve, reject });
    socket.send(JSON.stringify({ id, method, params, sessionId }));
  });

  // A new page at the query (of the saver's page, or "<page>.html?<query>"), in a window of `metrics` (width, height, deviceScaleFactor) when
  // given, once it has marked its root with its state ("ready", "shown" or "refused").
  async function open(query, metrics) {
    const { targetId } = await send("Target.createTarget", { url: "about:blank" });
    const { sessionId } = await send("Target.attachToTarget", { targetId, flatten: true });
    for (const domain of ["Runtime", "Log", "Page"]) await send(`${domain}.enable`, {}, sessionId);
    if (metrics) {
      await send("Emulation.setDeviceMetricsOverride", { ...metrics, mobile: false }, sessionId);
    }
    // A query may name another page of the site first: "settings.html?...".
    const url = /^[\w-]+\.html/.test(query) ? address + query : `${address}?${query}`;
    const navigated = await send("Page.navigate", { url }, sessionId);
    if (navigated.errorText) fail(`${query}: ${navigated.errorText}`);
    const page = {
      send: (method, params) => send(method, params, sessionId),
      evaluate: async (expression) => (await send("Runtime.evaluate",
        { expression, awaitPromise: true, returnByValue: true }, sessionId)).result.value,
      close: () => send("Target.closeTarget", { targetId }),
      // Calls `callback` with the parameters of each of the page's events of that method.
      on: (method, callback) => listeners.push({ method, sessionId, callback }),
      // Clicks the Start button in its middle, which is where the cursor stays, and waits for
      // the saver's first frame.
      start: async () => {
        const [x, y] = await page.evaluate(`(() => {
          const box = document.getElementById("start").getBoundingClientRect();
          return [Math.round(box.left + box.width / 2), Math.round(box.top + box.height / 2)];
        })()`);
        for (const type of ["mouseMoved", "mousePressed", "mouseReleased"]) {
          const button = type === "mouseMoved" ? "none" : "left";
          await send("Input.dispatchMouseEvent",
            { type, x, y, button, clickCount: button === "none" ? 0 : 1 }, sessionId);
        }
        await waitFor(async () =>
          (await page.evaluate("document.documentElement.dataset.state")) === "shown",
        `the saver's start on '${query}'`);
        return [x, y];
      },
    };
    page.state = await waitFor(() => page.evaluate("document.documentElement.dataset.state"),
      `the picture of '${query}'`);
    return page;
  }

  async function close() {
    await send("Browser.close").catch(() => {});
    await browserEnded;
    fs.rmSync(profile, { recursive: true, force: true });
    server.close();
  }
  // `send` takes the browser's own commands, such as where downloads go.
  return { open, close, send };
}

// An expression for page.evaluate: the SHA-256 of the page's canvas as RGB bytes, as zof-render's
// hash of a frame, then its width x height.
const canvasHash = `(async () => {
  const canvas = document.getElementById("screen");
  const rgba = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
  const rgb = new Uint8Array(canvas.width * canvas.height * 3);
  for (let i = 0, j = 0; i < rgba.length; i += 4) {
    rgb[j++] = rgba[i]; rgb[j++] = rgba[i + 1]; rgb[j++] = rgba[i + 2];
  }
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", rgb));
  return [...digest].map((b) => b.toString(16).padStart(2, "0")).join("") +
    " " + canvas.width + "x" + canvas.height;
})()`;

module.exports = { openBrowser, messages, fail, waitFor, canvasHash };
