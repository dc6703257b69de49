#!/usr/bin/env node
// The web build in headless Chromium, driven through the DevTools protocol (playwright-core,
// pinned in package-lock.json). Each case starts its own Chromium on a profile folder of its
// own, so a case can kill the browser and start it again on the same saved data; the site is
// served from 127.0.0.1 by a server this script runs and can stop (the network cut).
//
// node browser.js --site DIR --case NAME [--native PROGRAM] [--out DIR]
//
// The game is driven as the automation drives it: the page is opened with ?hold=1, so the
// animation frames make no steps of their own and the game moves only by the script's
// `frames` lines (zindlemark.run); input goes in as the browser's own touch events at the
// canvas's CSS pixels. Whatever the machine's speed, a case sees the same frames.
"use strict";
const { chromium } = require("playwright-core");
const childProcess = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");

const CHROMIUM = process.env.ZM_CHROMIUM || "/usr/bin/chromium";
const CASE_SECONDS = 150;

function args() {
  const out = {};
  const a = process.argv.slice(2);
  for (let i = 0; i < a.length; i += 2) {
    if (!a[i].startsWith("--") || a[i + 1] === undefined) throw new Error("bad argument " + a[i]);
    out[a[i].slice(2)] = a[i + 1];
  }
  return out;
}

// --- the site's server: the one `./play --web` runs ---------------------------------
const { serve } = require("../../apps/web/serve.js");

// --- Chromium -------------------------------------------------------------------------
// A browser process of our own (so that it can be killed), reached over its DevTools port.
async function startBrowser(profile, extraArgs) {
  const proc = childProcess.spawn(CHROMIUM, [
    "--headless=new", "--no-sandbox", "--disable-gpu-sandbox", "--no-first-run", "--no-default-browser-check",
    "--disable-background-networking", "--disable-component-update", "--remote-debugging-port=0",
    "--user-data-dir=" + profile, ...(extraArgs || []), "about:blank",
  ], { stdio: ["ignore", "ignore", "pipe"], detached: true });
  const ws = await new Promise((resolve, reject) => {
    let text = "";
    const timer = setTimeout(() => reject(new Error("chromium did not start in 30 s:\n" + text)), 30000);
    proc.stderr.on("data", (d) => {
      text += d;
      const m = /DevTools listening on (ws:\/\/\S+)/.exec(text);
      if (m) {
        clearTimeout(timer);
        resolve(m[1]);
      }
    });
    proc.on("exit", (code) => reject(new Error("chromium exited (" + code + "):\n" + text)));
  });
  proc.stderr.resume();
  const browser = await chromium.connectOverCDP(ws, { timeout: 30000 });
  return {
    browser,
    pid: proc.pid,
    context: browser.contexts()[0],
    kill: () => new Promise((done) => {
      if (proc.exitCode !== null || proc.signalCode !== null) return done();
      proc.on("exit", () => done());
      try {
        process.kill(-proc.pid, "SIGKILL");  // the browser and its helpers, at once
      } catch (e) {
        done();
      }
    }),
  };
}

async function openGame(b, url, viewport) {
  const page = b.context.pages()[0] || (await b.context.newPage());
  await page.setViewportSize(viewport || { width: 480, height: 800 });
  const cdp = await b.context.newCDPSession(page);
  await cdp.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
  page.on("pageerror", (e) => console.log("page error: " + e.message));
  page.on("console", (m) => {
    if (m.type() === "error") console.log("page console: " + m.text());
  });
  const t0 = Date.now();
  await page.goto(url, { timeout: 30000 });
  const ready = await page.evaluate(() => window.zindlemark.ready);
  return { page, cdp, ready, loadMs: Date.now() - t0 };
}

async function run(game, lines) {
  const r = await game.page.evaluate((l) => window.zindlemark.run(l), lines);
  if (r.code !== 0) throw new Error("script failed (" + r.code + "): " + r.err + "\n" + lines);
  return r.out;
}
async function frameNow(game) {
  return JSON.parse(await run(game, "dump scene")).frame;
}
// One touch event of finger 0 at a design point, as the browser's own touch event on the
// canvas; CSS pixels map to design units through the letterboxed surface.
async function touch(game, type, x, y, surface) {
  const s = surface || { x: 0, y: 0, w: 480, h: 800 };
  const px = s.x + (x * s.w) / 480, py = s.y + ((800 - y) * s.h) / 800;
  const points = type === "touchEnd" ? [] : [{ x: px, y: py, id: 0 }];
  await game.cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
}
async function tap(game, x, y, surface) {
  await touch(game, "touchStart", x, y, surface);
  await run(game, "frames 2");
  await touch(game, "touchEnd", x, y, surface);
  await run(game, "frames 1");
}
async function waitForStore(game) {
  // The last flush's IndexedDB transaction has completed.
  for (let i = 0; i < 800; i++) {
    const s = await game.page.evaluate(() => window.zindlemark.status());
    if (s.storeTransactions === 0 && s.pending === 0) return s;
    await game.page.waitForTimeout(25);
  }
  throw new Error("the store's transactions did not complete in 20 s");
}

function check(ok, message) {
  if (!ok) throw new Error(message);
}

// --- the cases ------------------------------------------------------------------------
const cases = {};

// The page opens on the main menu, drawn by WebGL; its scene dump is the native program's
// after the same frames, and a picture of it is kept for a person to look at.
cases.menu = async (o, b, site) => {
  const game = await openGame(b, site.url + "index.html?host=scripted&hold=1");
  check(game.ready.renderer === "webgl", "expected WebGL drawing, got " + game.ready.renderer);
  const script = "wait 1.5\ndump scene\n";
  const web = await run(game, script);
  const data = fs.mkdtempSync(path.join(os.tmpdir(), "zm-native-"));
  const native = childProcess.execFileSync(o.native, ["--headless", "--data-dir", data, "--script", "-"],
                                           { input: script + "quit\n", encoding: "utf8", timeout: 60000 });
  fs.rmSync(data, { recursive: true, force: true });
  if (web !== native) {
    const a = native.split("\n"), w = web.split("\n");
    let i = 0;
    while (i < a.length && a[i] === w[i]) i++;
    throw new Error("scene dump differs from the native program's at line " + (i + 1) + ": native '" + a[i] +
                    "', web '" + w[i] + "'");
  }
  // The menu's music sounds through Web Audio once the player has touched the page (the
  // file is decoded by the browser, so this waits on real time, at most 20 s).
  await tap(game, 240, 60);
  let heard = null;
  for (let i = 0; i < 400 && !(heard && heard.music && heard.state === "running"); i++) {
    await game.page.waitForTimeout(50);
    heard = (await game.page.evaluate(() => window.zindlemark.status())).audio;
  }
  check(heard.state === "running" && /\.ogg$/.test(heard.music),
        "no music sounds through Web Audio: " + JSON.stringify(heard));
  await game.page.waitForTimeout(100);
  if (o.out) await game.page.screenshot({ path: path.join(o.out, "web-menu.png") });
  // The software renderer, where WebGL is not asked for, shows the same menu.
  const soft = await openGame(b, site.url + "index.html?host=scripted&hold=1&renderer=software");
  check(soft.ready.renderer === "software", "expected software drawing");
  await run(soft, "wait 1.5");
  await soft.page.waitForTimeout(100);
  if (o.out) await soft.page.screenshot({ path: path.join(o.out, "web-menu-software.png") });
  const drawn = await soft.page.evaluate(() => window.zindlemark.status().framesDrawn);
  check(drawn > 0, "the software renderer drew no frame");
  console.log("menu: scene dump as native; music " + heard.music + "; first frame " + game.loadMs +
              " ms after navigation");
};

// A browser without WebGL (Chromium with its 3D APIs off) gets the software renderer on a 2D
// canvas by itself, and the game plays with the mouse: a click on Play opens the level select.
cases.nowebgl = async (o, b, site, restart, relaunch) => {
  b = await relaunch(["--disable-3d-apis"]);
  const game = await openGame(b, site.url + "index.html?host=scripted&hold=1");
  check(game.ready.renderer === "software", "without WebGL the page drew with " + game.ready.renderer);
  await run(game, "wait 1.5");
  await game.page.mouse.move(240, 800 - 460);
  await game.page.mouse.down();
  await run(game, "frames 2");
  await game.page.mouse.up();
  await run(game, "wait 1");
  const scene = JSON.parse(await run(game, "dump scene")).scene.children[0].type;
  check(scene === "SelectLevelLayer", "Play did not open the level select: " + scene);
  await game.page.waitForTimeout(100);
  if (o.out) await game.page.screenshot({ path: path.join(o.out, "web-no-webgl.png") });
  console.log("nowebgl: drawn in software, a click on Play opens " + scene);
};

// Classic level 1 won with the browser's touch events: the recorded winning session's
// touches sent at their frames. The won level is in the store after a reload, and after
// the browser is killed and started again on the same profile.
cases.classic = async (o, b, site, restart) => {
  const url = site.url + "index.html?host=scripted&hold=1";
  let game = await openGame(b, url);
  const rec = fs.readFileSync(path.join(o.sessions, "won-level-1", "input.rec"), "utf8").split("\n");
  let frame = await frameNow(game);
  let touches = 0;
  for (const line of rec) {
    const w = line.trim().split(/\s+/);
    if (w.length !== 5 || !/^\d+$/.test(w[0]) || !["down", "move", "up"].includes(w[1])) continue;
    const at = Number(w[0]);
    if (at > frame) {
      await run(game, "frames " + (at - frame));
      frame = at;
    }
    const type = { down: "touchStart", move: "touchMove", up: "touchEnd" }[w[1]];
    await touch(game, type, Number(w[3]), Number(w[4]));
    touches++;
  }
  check(touches > 20, "the recording held only " + touches + " touches");
  await run(game, "frames " + Math.max(1, 3770 - frame));
  const store = JSON.parse(await run(game, "dump store"));
  check(store.Mode1_Level === 2 && store.Mode1_Level0_Star >= 1,
        "level 1 was not won by touch: store " + JSON.stringify(store));
  await waitForStore(game);
  // The player's other files (leaderboards, shared pictures) are kept too.
  await run(game, "screenshot /zindlemark/kept.png");
  check(await game.page.evaluate(() => window.zindlemark.syncFiles()), "the data folder was not written back");
  await game.page.reload();
  await game.page.evaluate(() => window.zindlemark.ready);
  const reloaded = JSON.parse(await run(game, "dump store"));
  check(reloaded.Mode1_Level === 2 && reloaded.Mode1_Level0_Score === store.Mode1_Level0_Score,
        "after a reload the store is " + JSON.stringify(reloaded));
  check(await game.page.evaluate(() => FS.analyzePath("/zindlemark/kept.png").exists),
        "a file of the data folder was lost in the reload");
  b = await restart();
  game = await openGame(b, url);
  const revived = JSON.parse(await run(game, "dump store"));
  check(JSON.stringify(revived) === JSON.stringify(store),
        "after the browser was killed the store is " + JSON.stringify(revived) + ", not " + JSON.stringify(store));
  console.log("classic: level 1 won with " + touches + " touches; kept across a reload and a killed browser");
};

// Slice level 1 won with one stroke of the finger across its target fruit.
cases.slice = async (o, b, site) => {
  const game = await openGame(b, site.url + "index.html?host=scripted&hold=1");
  await run(game, "wait 1.5");
  await tap(game, 240, 325);
  await run(game, "wait 3");
  const board = JSON.parse(await run(game, "dump board"));
  check(board.board === "slice" && board.m_nLevel === 0, "the slice board did not open: " + board.board);
  // The stroke goes from target fruit to target fruit as the board holds them (the first
  // level's layouts keep every target on one line the tutorial finger can follow).
  const targets = board.m_mapFruit.filter((f) => board.m_vecTarget.includes(f.type))
    .sort((a, b) => a.posX - b.posX || b.posY - a.posY);
  check(targets.length > 0, "slice level 1 shows no target fruit");
  const points = targets.map((f) => [f.posX, f.posY]);
  await touch(game, "touchStart", points[0][0], points[0][1]);
  let last = points[0];
  for (const [x, y] of points.slice(1)) {
    for (let i = 1; i <= 6; ++i) {
      await run(game, "frames 1");
      await touch(game, "touchMove", last[0] + (x - last[0]) * i / 6, last[1] + (y - last[1]) * i / 6);
    }
    last = [x, y];
  }
  await run(game, "frames 1");
  await touch(game, "touchEnd", last[0], last[1]);
  await run(game, "wait 4");
  const store = JSON.parse(await run(game, "dump store"));
  check(store.SliceMode1_Level === 1, "slice level 1 was not won: store " + JSON.stringify(store));
  if (o.out) await game.page.screenshot({ path: path.join(o.out, "web-slice-won.png") });
  console.log("slice: level 1 won with one stroke");
};

// A second visit with the server gone still starts the game (the service worker's cache).
cases.offline = async (o, b, site) => {
  const game = await openGame(b, site.url + "index.html");
  await game.page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
  // The worker has installed (every file cached) once it controls a page.
  await game.page.reload();
  await game.page.evaluate(() => window.zindlemark.ready);
  const controlled = await game.page.evaluate(() => !!navigator.serviceWorker.controller);
  check(controlled, "no service worker controls the page after the first visit");
  await site.stop();
  const again = await b.context.newPage();
  await again.goto(site.url + "index.html", { timeout: 30000 });
  const ready = await again.evaluate(() => window.zindlemark.ready);
  await again.waitForTimeout(300);
  const status = await again.evaluate(() => window.zindlemark.status());
  check(status.framesDrawn > 0, "offline, the game drew no frame");
  const network = await again.evaluate(() => fetch("/no-such-file").then(() => "reached", () => "cut"));
  check(network === "cut", "the server was still reached");
  if (o.out) await again.screenshot({ path: path.join(o.out, "web-offline.png") });
  console.log("offline: started with the server gone (" + ready.renderer + ")");
};

// In a landscape window the game is a 3:5 surface with bars beside it: a touch on a bar at
// the height of Play touches nothing; the same touch on Play opens the level select.
cases.outside = async (o, b, site) => {
  const game = await openGame(b, site.url + "index.html?host=scripted&hold=1", { width: 800, height: 480 });
  const surface = { x: 256, y: 0, w: 288, h: 480 };
  await run(game, "wait 1.5");
  const sceneType = async () => JSON.parse(await run(game, "dump scene")).scene.children[0].type;
  const menu = await sceneType();
  // x = -300 design units: 256 - 180 = 76 CSS pixels, on the left bar.
  await tap(game, -300, 460, surface);
  await run(game, "wait 1");
  check((await sceneType()) === menu, "a touch on the bar changed the screen from " + menu);
  await tap(game, 240, 460, surface);
  await run(game, "wait 1");
  const after = await sceneType();
  check(after !== menu, "a touch on Play did not leave the menu (" + after + ")");
  if (o.out) await game.page.screenshot({ path: path.join(o.out, "web-landscape.png") });
  // Esc is the back key: the level select goes back to the menu; so does the browser's
  // back button, and the page stays.
  await game.page.keyboard.press("Escape");
  await run(game, "wait 1");
  check((await sceneType()) === menu, "Esc on the level select did not go back to the menu");
  await tap(game, 240, 460, surface);
  await run(game, "wait 1");
  check((await sceneType()) === after, "Play did not open the level select a second time");
  await game.page.evaluate(() => new Promise((resolve) => {
    window.addEventListener("popstate", () => setTimeout(resolve, 0), { once: true });
    history.back();
  }));
  await run(game, "wait 1");
  check((await sceneType()) === menu, "the browser's back button did not go back to the menu");
  check(/index\.html/.test(game.page.url()), "the back button left the page: " + game.page.url());
  // A phone held upright: bars above and below, the full-screen button on the top bar.
  await game.page.setViewportSize({ width: 390, height: 844 });
  await game.page.waitForTimeout(200);
  const button = await game.page.evaluate(() => {
    const r = document.getElementById("fullscreen").getBoundingClientRect();
    return { shown: getComputedStyle(document.getElementById("fullscreen")).display !== "none", bottom: r.bottom };
  });
  check(button.shown && button.bottom <= (844 - 650) / 2, "the full-screen button is not on the top bar: " +
        JSON.stringify(button));
  if (o.out) await game.page.screenshot({ path: path.join(o.out, "web-phone.png") });
  console.log("outside: the bar touches nothing; Play opens " + after + "; Esc and the back button go back");
};

async function main() {
  const o = args();
  const name = o.case;
  if (!cases[name]) throw new Error("no case " + name + " (" + Object.keys(cases).join(", ") + ")");
  o.sessions = o.sessions || path.join(__dirname, "..", "scenarios", "sessions");
  if (o.out) fs.mkdirSync(o.out, { recursive: true });
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "zm-chromium-"));
  const site = await serve(o.site);
  let b = await startBrowser(profile);
  const restart = async () => {
    await b.kill();
    b = await startBrowser(profile);
    return b;
  };
  const relaunch = async (extraArgs) => {
    await b.kill();
    b = await startBrowser(profile, extraArgs);
    return b;
  };
  const timer = setTimeout(() => {
    console.log(name + ": no result after " + CASE_SECONDS + " s");
    b.kill().then(() => process.exit(1));
  }, CASE_SECONDS * 1000);
  let code = 0;
  try {
    await cases[name](o, b, site, restart, relaunch);
  } catch (e) {
    console.log(name + ": " + (e && e.stack ? e.stack : e));
    code = 1;
  }
  clearTimeout(timer);
  await b.kill();
  await site.stop().catch(() => {});
  fs.rmSync(profile, { recursive: true, force: true });
  process.exit(code);
}

module.exports = { startBrowser, openGame, run, touch, tap, waitForStore };

if (require.main === module) {
  main().catch((e) => {
    console.log(String(e && e.stack ? e.stack : e));
    process.exit(1);
  });
}
