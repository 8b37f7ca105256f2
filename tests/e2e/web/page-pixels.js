// Opens each page of the query list in headless Chromium, over the DevTools protocol, from the
// site folder served on 127.0.0.1, and prints one line for each: the SHA-256 of the canvas's
// pixels as RGB bytes, its size, and the size in the screen's pixels that it takes on the page;
// or "refused: <the page's message>". A query written "@<ratio> <query>" opens in a window of
// 400 x 300 at that devicePixelRatio, whose screenshot goes to <screenshots>/<n>.png, n counting
// the queries from 0, when the folder is given. Any message on the browser's console, or a page
// that never shows its picture, fails the run.
//   node page-pixels.js <site folder> [--screenshots <folder>] <query>...
"use strict";
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const { spawn } = require("child_process");
const WebSocket = require("ws"); // Debian: node-ws, found through NODE_PATH=/usr/share/nodejs

const [site, ...rest] = process.argv.slice(2);
const screenshots = rest[0] === "--screenshots" ? rest[1] : null;
const queries = screenshots ? rest.slice(2) : rest;
const patienceMs = 30000;
// What the pages put on the browser's console.
const messages = [];
const fail = (text) => {
  console.error(`page-pixels.js: ${text}`);
  for (const message of messages) console.error(`  console: ${message}`);
  process.exit(1);
};

const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm" };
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

const waitFor = async (condition, what) => {
  const until = Date.now() + patienceMs;
  for (;;) {
    const value = await condition();
    if (value) return value;
    if (Date.now() > until) fail(`${what} did not happen within ${patienceMs / 1000} s`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
};

// The SHA-256 of the canvas as RGB bytes and its size, as the page itself works it out.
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
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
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
  socket.on("message", (data) => {
    const message = JSON.parse(data);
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
  const evaluate = async (expression, sessionId) => (await send("Runtime.evaluate",
    { expression, awaitPromise: true, returnByValue: true }, sessionId)).result.value;

  for (const [index, written] of queries.entries()) {
    const [, ratio, query] = written.match(/^(?:@([0-9.]+) )?(.*)$/);
    const { targetId } = await send("Target.createTarget", { url: "about:blank" });
    const { sessionId } = await send("Target.attachToTarget", { targetId, flatten: true });
    for (const domain of ["Runtime", "Log", "Page"]) await send(`${domain}.enable`, {}, sessionId);
    if (ratio) {
      await send("Emulation.setDeviceMetricsOverride",
        { width: 400, height: 300, deviceScaleFactor: Number(ratio), mobile: false }, sessionId);
    }
    const navigated = await send("Page.navigate", { url: `${address}?${query}` }, sessionId);
    if (navigated.errorText) fail(`${query}: ${navigated.errorText}`);
    // The page marks its root "shown" once the picture is on the canvas, "refused" otherwise.
    const state = await waitFor(() => evaluate("document.documentElement.dataset.state", sessionId),
      `the picture of '${query}'`);
    if (state === "refused") {
      console.log(`refused: ${await evaluate('document.getElementById("message").textContent', sessionId)}`);
    } else {
      console.log(await evaluate(canvasHash, sessionId));
    }
    if (ratio && screenshots) {
      const { data } = await send("Page.captureScreenshot", { format: "png" }, sessionId);
      fs.writeFileSync(path.join(screenshots, `${index}.png`), Buffer.from(data, "base64"));
    }
    await send("Target.closeTarget", { targetId });
    if (messages.length) fail(`'${query}' put messages on the console`);
  }
  await send("Browser.close").catch(() => {});
  await browserEnded;
  fs.rmSync(profile, { recursive: true, force: true });
  server.close();
  process.exit(0);
})().catch((error) => fail(error.stack || String(error)));
