#!/usr/bin/env node
// The web build's figures in headless Chromium on this machine (not a test: a person reads
// them; docs/web.md keeps the last ones with this command):
//
//   node bench/web/measure.js build/web/site [RUNS]
//
// - bytes the browser downloads, gzip as apps/web/serve.js sends them, on a first visit
//   (the page, the module, the package, the service worker's install) and on a second;
// - milliseconds from navigation to the first menu frame, cold (a new profile) and warm
//   (the second visit: module and package from the service worker's cache), medians;
// - milliseconds of work per animation frame (the game's steps and the drawing, measured
//   in the module) during classic play (the recorded winning session of level 1, played in
//   real time) and during a slice stroke; WebGL here is Chromium's software GL;
// - the peak memory of the page: the renderer process's peak resident size, and the
//   module's memory at the end.
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { serve } = require("../../apps/web/serve.js");
const { startBrowser, openGame, touch } = require("../../tests/web/browser.js");

function median(xs) {
  const s = xs.slice().sort((a, b) => a - b);
  return s.length ? s[Math.floor(s.length / 2)] : NaN;
}
function pct(xs, p) {
  const s = xs.slice().sort((a, b) => a - b);
  return s.length ? s[Math.min(s.length - 1, Math.floor((p / 100) * s.length))] : NaN;
}

// The largest peak resident size among the browser's renderer processes.
function rendererPeakKb(browserPid) {
  let peak = 0;
  for (const pid of fs.readdirSync("/proc").filter((d) => /^\d+$/.test(d))) {
    try {
      const cmd = fs.readFileSync("/proc/" + pid + "/cmdline", "utf8");
      if (!cmd.includes("--type=renderer")) continue;
      const status = fs.readFileSync("/proc/" + pid + "/status", "utf8");
      const ppid = Number(/PPid:\s+(\d+)/.exec(status)[1]);
      const zygoteOfOurs = (p) => {
        for (let i = 0; i < 4 && p > 1; i++) {
          if (p === browserPid) return true;
          p = Number(/PPid:\s+(\d+)/.exec(fs.readFileSync("/proc/" + p + "/status", "utf8"))[1]);
        }
        return false;
      };
      if (!zygoteOfOurs(ppid)) continue;
      peak = Math.max(peak, Number(/VmHWM:\s+(\d+)/.exec(status)[1]));
    } catch (e) {
      // a process that ended meanwhile
    }
  }
  return peak;
}

// Samples the module's work per animation frame while `drive` runs and `ms` after it.
async function sampleFrames(game, ms, drive) {
  await game.page.evaluate(() => {
    window.__zmSamples = [];
    window.__zmSampling = true;
    const tick = () => {
      window.__zmSamples.push(window.zindlemark.status().frameWorkMs);
      if (window.__zmSampling) requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
  await drive();
  await game.page.waitForTimeout(Math.max(0, ms));
  return game.page.evaluate(() => {
    window.__zmSampling = false;
    return window.__zmSamples;
  });
}

async function visit(site, profile) {
  const b = await startBrowser(profile);
  try {
    const before = site.sent();
    const game = await openGame(b, site.url + "index.html?host=scripted");
    const firstFrameMs = game.ready.at;
    await game.page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    // The worker's install fetches (revalidates) every file; give it time to finish.
    await game.page.waitForTimeout(1500);
    return { b, game, firstFrameMs, bytes: site.sent() - before };
  } catch (e) {
    await b.kill();
    throw e;
  }
}

async function main() {
  const siteDir = process.argv[2];
  const runs = Number(process.argv[3] || 3);
  if (!siteDir || !fs.existsSync(path.join(siteDir, "index.html")) || !(runs >= 1 && runs <= 20)) {
    console.error("usage: measure.js SITE_DIR [RUNS 1..20]");
    process.exit(2);
  }
  const site = await serve(siteDir);
  const cold = [], warm = [], firstBytes = [], secondBytes = [];
  for (let i = 0; i < runs; i++) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), "zm-measure-"));
    const first = await visit(site, profile);
    cold.push(first.firstFrameMs);
    firstBytes.push(first.bytes);
    await first.b.kill();
    const second = await visit(site, profile);
    warm.push(second.firstFrameMs);
    secondBytes.push(second.bytes);
    await second.b.kill();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  console.log("first visit: " + median(firstBytes) + " bytes downloaded (gzip), second visit: " + median(secondBytes));
  console.log("navigation to the first menu frame: cold " + median(cold).toFixed(0) + " ms, warm " +
              median(warm).toFixed(0) + " ms (medians of " + runs + "; all cold " + cold.map(Math.round) +
              ", warm " + warm.map(Math.round) + ")");

  // Frame work, classic: the recorded win of level 1, frame by frame as recorded (held: each
  // frame is one step made by the script and the animation frame's drawing after it).
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "zm-measure-"));
  const b = await startBrowser(profile);
  const game = await openGame(b, site.url + "index.html?host=scripted&hold=1");
  const rec = fs.readFileSync(path.join(__dirname, "../../tests/scenarios/sessions/won-level-1/input.rec"), "utf8")
    .split("\n").map((l) => l.trim().split(/\s+/)).filter((w) => w.length === 5 && /^\d+$/.test(w[0]));
  let frame = JSON.parse((await game.page.evaluate(() => window.zindlemark.run("dump scene"))).out).frame;
  const classic = [];
  const stepAndDraw = () => game.page.evaluate(() => new Promise((resolve) => {
    const t = performance.now();
    window.zindlemark.run("frames 1");
    const step = performance.now() - t;
    requestAnimationFrame(() => requestAnimationFrame(() => resolve(step + window.zindlemark.status().frameWorkMs)));
  }));
  let next = 0;
  for (; frame < 3770; frame++) {
    while (next < rec.length && Number(rec[next][0]) === frame) {
      const w = rec[next++];
      await touch(game, { down: "touchStart", move: "touchMove", up: "touchEnd" }[w[1]] || "touchCancel",
                  Number(w[3]), Number(w[4]));
    }
    classic.push(await stepAndDraw());
  }
  const store = JSON.parse((await game.page.evaluate(() => window.zindlemark.run("dump store"))).out);
  console.log("classic play (level 1 as recorded, " + classic.length + " frames, " +
              (store.Mode1_Level === 2 ? "won" : "NOT won") + "): work per frame (step + drawing) median " +
              median(classic).toFixed(2) + " ms, p95 " + pct(classic, 95).toFixed(2) + " ms, max " +
              Math.max(...classic).toFixed(2) + " ms");

  // Frame work, slice: a stroke across slice level 1's board, in real time.
  await game.page.goto(site.url + "index.html?host=scripted");
  await game.page.evaluate(() => window.zindlemark.ready);
  await game.page.waitForTimeout(1600);
  await touch(game, "touchStart", 240, 325);
  await game.page.waitForTimeout(50);
  await touch(game, "touchEnd", 240, 325);
  await game.page.waitForTimeout(3000);
  const slice = await sampleFrames(game, 600, async () => {
    await touch(game, "touchStart", 320, 480);
    for (let x = 325; x <= 470; x += 5) {
      await game.page.waitForTimeout(16);
      await touch(game, "touchMove", x, 480);
    }
    await touch(game, "touchEnd", 470, 480);
  });
  console.log("slice stroke (" + slice.length + " frames): work per frame median " + median(slice).toFixed(2) +
              " ms, p95 " + pct(slice, 95).toFixed(2) + " ms, max " + Math.max(...slice).toFixed(2) + " ms");
  const heap = await game.page.evaluate(() => ({
    wasm: Module.HEAP8.byteLength,
    js: performance.memory ? performance.memory.usedJSHeapSize : 0,
    renderer: window.zindlemark.status().renderer,
  }));
  console.log("memory: renderer process peak " + (rendererPeakKb(b.pid) / 1024).toFixed(0) + " MiB resident; module " +
              (heap.wasm / 1048576).toFixed(0) + " MiB; JS heap " + (heap.js / 1048576).toFixed(1) + " MiB; drawing " +
              heap.renderer);
  await b.kill();
  fs.rmSync(profile, { recursive: true, force: true });
  await site.stop();
}

main().catch((e) => {
  console.error(e && e.stack ? e.stack : String(e));
  process.exit(1);
});
