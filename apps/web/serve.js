#!/usr/bin/env node
// A static server for the site on 127.0.0.1, as any static web host would serve it: the
// right types (application/wasm for the module, so the browser compiles it while it
// downloads), gzip where the browser takes it and it pays, and no-cache, so a new build is
// seen at once (the service worker's cache is what makes a second visit cost nothing).
//
//   node serve.js SITE_DIR [PORT]       prints the URL and serves until stopped (Ctrl-C)
//
// require("./serve.js").serve(dir, {port}) gives {url, stop(), sent()} to scripts (the
// browser tests and the measurements); sent() is the bytes sent so far, headers excluded.
"use strict";
const fs = require("fs");
const http = require("http");
const path = require("path");
const zlib = require("zlib");

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".png": "image/png",
  ".webmanifest": "application/manifest+json",
  ".json": "application/json",
};
// PNG is compressed already; everything else of ours shrinks.
const COMPRESS = new Set([".html", ".js", ".wasm", ".data", ".webmanifest", ".json"]);

function serve(siteDir, options) {
  const root = path.resolve(siteDir);
  const port = options && options.port !== undefined ? options.port : 0;
  const gzipped = new Map();  // file -> {mtime, body}
  const sockets = new Set();
  let sent = 0;
  const server = http.createServer((req, res) => {
    let url;
    try {
      url = new URL(req.url, "http://127.0.0.1");
    } catch (e) {
      res.writeHead(400).end();
      return;
    }
    let name;
    try {
      name = decodeURIComponent(url.pathname);
    } catch (e) {
      res.writeHead(400).end();  // a malformed escape ("%" alone) names no file
      return;
    }
    let file = path.normalize(path.join(root, name));
    if (file !== root && !file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    if (url.pathname.endsWith("/")) file = path.join(file, "index.html");
    fs.stat(file, (err, st) => {
      if (err || !st.isFile()) {
        res.writeHead(404).end();
        return;
      }
      const ext = path.extname(file);
      // no-cache with a validator: the browser asks every time and a file it holds already
      // costs a 304, not its bytes again (the service worker's install asks for them all).
      const etag = '"' + st.size.toString(16) + "-" + Math.floor(st.mtimeMs).toString(16) + '"';
      const headers = { "Content-Type": TYPES[ext] || "application/octet-stream", "Cache-Control": "no-cache",
                        "ETag": etag };
      if (req.headers["if-none-match"] === etag) {
        res.writeHead(304, headers).end();
        return;
      }
      const wantsGzip = /\bgzip\b/.test(req.headers["accept-encoding"] || "") && COMPRESS.has(ext);
      const finish = (body) => {
        headers["Content-Length"] = body.length;
        res.writeHead(200, headers);
        sent += req.method === "HEAD" ? 0 : body.length;
        res.end(req.method === "HEAD" ? undefined : body);
      };
      fs.readFile(file, (e, body) => {
        if (e) {
          res.writeHead(500).end();
          return;
        }
        if (!wantsGzip) return finish(body);
        headers["Content-Encoding"] = "gzip";
        headers["Vary"] = "Accept-Encoding";
        const hit = gzipped.get(file);
        if (hit && hit.mtime === st.mtimeMs) return finish(hit.body);
        zlib.gzip(body, { level: 9 }, (ze, z) => {
          if (ze) return finish(body);
          gzipped.set(file, { mtime: st.mtimeMs, body: z });
          finish(z);
        });
      });
    });
  });
  server.on("connection", (s) => {
    sockets.add(s);
    s.on("close", () => sockets.delete(s));
  });
  return new Promise((resolve, reject) => {
    server.on("error", reject);
    server.listen(port, "127.0.0.1", () => {
      resolve({
        url: "http://127.0.0.1:" + server.address().port + "/",
        sent: () => sent,
        // Stops serving and drops every open connection (the tests' network cut).
        stop: () => new Promise((done) => {
          for (const s of sockets) s.destroy();
          server.close(() => done());
        }),
      });
    });
  });
}

module.exports = { serve };

if (require.main === module) {
  const dir = process.argv[2];
  const port = process.argv[3] === undefined ? 8030 : Number(process.argv[3]);
  if (!dir || !fs.existsSync(path.join(dir, "index.html")) || !Number.isInteger(port) || port < 0 || port > 65535) {
    console.error("usage: serve.js SITE_DIR [PORT 0..65535] (SITE_DIR must hold index.html)");
    process.exit(2);
  }
  serve(dir, { port }).then(
    (s) => console.log("Zindlemark is at " + s.url + " (Ctrl-C stops the server)"),
    (e) => {
      console.error("serve.js: cannot serve on 127.0.0.1:" + port + ": " + e.message);
      process.exit(1);
    });
}
