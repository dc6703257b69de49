#!/usr/bin/env node
// apps/web/serve.js as a browser and a careless client meet it: the module typed as wasm
// (so it compiles while it downloads), gzip only where asked for and where it pays, a
// revalidation answered 304, and no file outside the site: a path that climbs out is
// refused, a malformed escape is a bad request and the server goes on serving.
"use strict";
const assert = require("assert");
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const { serve } = require("../../apps/web/serve.js");

function get(url, headers) {
  return new Promise((resolve, reject) => {
    const u = new URL(url);
    // The path as written: URL() would resolve "..", which a raw client need not do.
    const req = http.request({ host: u.hostname, port: u.port, path: url.slice(url.indexOf("/", 8)), headers },
                             (res) => {
      const chunks = [];
      res.on("data", (c) => chunks.push(c));
      res.on("end", () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on("error", reject);
    req.end();
  });
}

(async () => {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), "zm-serve-"));
  const site = path.join(root, "site");
  fs.mkdirSync(site);
  fs.writeFileSync(path.join(site, "index.html"), "<!doctype html>" + "x".repeat(4000));
  fs.writeFileSync(path.join(site, "zindlemark.wasm"), Buffer.alloc(5000, 1));
  fs.writeFileSync(path.join(site, "icon.png"), Buffer.alloc(3000, 2));
  fs.writeFileSync(path.join(root, "secret.txt"), "not part of the site");
  const s = await serve(site);
  try {
    const wasm = await get(s.url + "zindlemark.wasm", { "Accept-Encoding": "gzip, br" });
    assert.strictEqual(wasm.status, 200);
    assert.strictEqual(wasm.headers["content-type"], "application/wasm");
    assert.strictEqual(wasm.headers["content-encoding"], "gzip");
    assert.deepStrictEqual(zlib.gunzipSync(wasm.body), Buffer.alloc(5000, 1));
    const plain = await get(s.url + "zindlemark.wasm", {});
    assert.strictEqual(plain.headers["content-encoding"], undefined);
    assert.strictEqual(plain.body.length, 5000);
    const png = await get(s.url + "icon.png", { "Accept-Encoding": "gzip" });
    assert.strictEqual(png.headers["content-encoding"], undefined, "a PNG is compressed already");
    const index = await get(s.url, {});
    assert.strictEqual(index.status, 200);
    assert.ok(index.body.toString().startsWith("<!doctype html>"));
    const again = await get(s.url + "index.html", { "If-None-Match": index.headers.etag });
    assert.strictEqual(again.status, 304);
    assert.strictEqual(again.body.length, 0);
    for (const bad of ["../secret.txt", "..%2fsecret.txt", "%2e%2e/secret.txt"]) {
      const r = await get(s.url + bad, {});
      assert.ok(r.status === 403 || r.status === 404, bad + " gave " + r.status);
      assert.ok(!r.body.toString().includes("not part of the site"), bad + " served a file outside the site");
    }
    assert.strictEqual((await get(s.url + "%", {})).status, 400);
    assert.strictEqual((await get(s.url + "missing.js", {})).status, 404);
    assert.strictEqual((await get(s.url + "index.html", {})).status, 200, "the server stopped serving");
    console.log("serve.js: types, gzip, 304 and refusals as expected");
  } finally {
    await s.stop();
    fs.rmSync(root, { recursive: true, force: true });
  }
})().catch((e) => {
  console.log("serve.js: " + (e && e.stack ? e.stack : e));
  process.exit(1);
});
