// The page around the game's module: the loading bar, the saved progress in IndexedDB,
// Web Audio, the browser's back button, the service worker (offline play), and the
// automation's hook (window.zindlemark). Loaded by index.html before the module.
(function () {
  "use strict";
  var fill = document.getElementById("fill");
  var statusLine = document.getElementById("status");
  var loading = document.getElementById("loading");
  var canvas = document.getElementById("canvas");

  function show(text, fraction) {
    statusLine.textContent = text;
    if (fraction !== undefined) fill.style.width = Math.round(Math.max(0, Math.min(1, fraction)) * 100) + "%";
  }
  function fail(text) {
    show(text);
    fill.style.background = "#c33";
  }

  // --- saved progress: IndexedDB ----------------------------------------------------
  // One object store of [dir, key] -> integer. Everything is read before the game starts;
  // a flush writes its values in one transaction ("strict" durability where offered: the
  // browser commits it to disk before it reports it complete).
  var store = {
    db: null,
    values: {},
    pending: 0,
    failed: {},
    lastError: "",
    open: function () {
      return new Promise(function (resolve) {
        var req;
        try {
          req = indexedDB.open("zindlemark", 1);
        } catch (e) {
          resolve(null);
          return;
        }
        req.onupgradeneeded = function () {
          req.result.createObjectStore("kv");
        };
        req.onsuccess = function () {
          resolve(req.result);
        };
        req.onerror = function () {
          resolve(null);
        };
        req.onblocked = function () {
          resolve(null);
        };
      });
    },
    readAll: function (db) {
      return new Promise(function (resolve) {
        var out = {};
        var tx = db.transaction("kv", "readonly");
        var req = tx.objectStore("kv").openCursor();
        req.onsuccess = function () {
          var c = req.result;
          if (!c) return;
          var k = c.key;
          if (Array.isArray(k) && k.length === 2 && typeof c.value === "number") {
            (out[k[0]] = out[k[0]] || {})[k[1]] = c.value;
          }
          c.continue();
        };
        tx.oncomplete = function () {
          resolve(out);
        };
        tx.onerror = function () {
          resolve(out);
        };
      });
    },
    // A read-write transaction that is on disk when it completes (where the browser lets a
    // page ask for that).
    writeTransaction: function () {
      try {
        return this.db.transaction("kv", "readwrite", { durability: "strict" });
      } catch (e) {
        return this.db.transaction("kv", "readwrite");
      }
    },
    medium: function () {
      var self = this;
      return {
        load: function (dir) {
          if (!self.db) return null;
          var v = self.values[dir];
          return v ? JSON.stringify(v) : "";
        },
        write: function (dir, json) {
          if (!self.db) return "no storage in this browser";
          var changed = JSON.parse(json);
          var all = (self.values[dir] = self.values[dir] || {});
          // What an earlier transaction failed to keep goes again with this one.
          var todo = self.failed;
          self.failed = {};
          for (var k in changed) todo[JSON.stringify([dir, k])] = changed[k];
          var tx = self.writeTransaction();
          var os = tx.objectStore("kv");
          for (var key in todo) {
            var dk = JSON.parse(key);
            all[dk[1]] = todo[key];
            os.put(todo[key], dk);
          }
          self.pending++;
          tx.oncomplete = function () {
            self.pending--;
          };
          tx.onerror = tx.onabort = function () {
            self.pending--;
            self.lastError = String(tx.error || "transaction failed");
            for (var key in todo) if (!(key in self.failed)) self.failed[key] = todo[key];
            console.error("store: could not save to IndexedDB (" + self.lastError + "); the next flush tries again");
          };
          return "";
        },
        // Every value of the folder gone in one transaction (the player's "reset progress").
        clear: function (dir) {
          if (!self.db) return "no storage in this browser";
          var all = self.values[dir] || {};
          var tx = self.writeTransaction();
          var os = tx.objectStore("kv");
          for (var k in all) os.delete([dir, k]);
          for (var key in self.failed) if (JSON.parse(key)[0] === dir) delete self.failed[key];
          self.values[dir] = {};
          self.pending++;
          tx.oncomplete = function () {
            self.pending--;
          };
          tx.onerror = tx.onabort = function () {
            self.pending--;
            self.lastError = String(tx.error || "transaction failed");
            console.error("store: could not clear IndexedDB (" + self.lastError + ")");
          };
          return "";
        },
      };
    },
  };

  // --- sound: Web Audio -------------------------------------------------------------
  var audio = (function () {
    var AC = window.AudioContext || window.webkitAudioContext;
    if (!AC) return null;
    var ctx = new AC();
    var master = ctx.createGain();
    master.connect(ctx.destination);
    var musicGain = ctx.createGain();
    musicGain.connect(master);
    var effectGain = ctx.createGain();
    effectGain.connect(master);
    var buffers = {};
    var music = null;
    var musicToken = 0;
    var effects = {};
    var cancelled = {};
    // Browsers start sound only after a gesture: the first touch, click or key resumes it.
    function unlock() {
      if (ctx.state !== "running") ctx.resume();
    }
    ["pointerdown", "touchstart", "keydown"].forEach(function (t) {
      window.addEventListener(t, unlock, { capture: true, passive: true });
    });
    function decode(path) {
      if (!buffers[path]) {
        buffers[path] = new Promise(function (resolve) {
          var bytes;
          try {
            bytes = FS.readFile(path);
          } catch (e) {
            resolve(null);
            return;
          }
          var copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
          ctx.decodeAudioData(copy, resolve, function () {
            console.error("audio: cannot decode " + path);
            resolve(null);
          });
        });
      }
      return buffers[path];
    }
    function startMusic(m, offset) {
      var src = ctx.createBufferSource();
      src.buffer = m.buffer;
      src.loop = m.loop;
      src.connect(musicGain);
      src.start(0, offset);
      m.source = src;
      m.startedAt = ctx.currentTime - offset;
      src.onended = function () {
        if (m.source === src && !m.loop && !m.paused) m.playing = false;
      };
    }
    function halt(m) {
      if (m && m.source) {
        m.source.onended = null;
        try {
          m.source.stop();
        } catch (e) {}
        m.source = null;
      }
    }
    return {
      playMusic: function (path, loop) {
        halt(music);
        var m = (music = { path: path, loop: loop, playing: true, paused: false, buffer: null, source: null });
        var token = ++musicToken;
        decode(path).then(function (b) {
          if (!b || token !== musicToken) return;
          m.buffer = b;
          if (m.playing && !m.paused) startMusic(m, 0);
        });
      },
      stopMusic: function (release) {
        musicToken++;
        if (!music) return;
        halt(music);
        music.playing = false;
        if (release) delete buffers[music.path];
      },
      pauseMusic: function () {
        if (!music || !music.playing || music.paused) return;
        music.paused = true;
        if (music.source && music.buffer) {
          music.offset = (ctx.currentTime - music.startedAt) % music.buffer.duration;
          halt(music);
        } else {
          music.offset = 0;
        }
      },
      resumeMusic: function () {
        if (!music || !music.paused) return;
        music.paused = false;
        if (music.buffer && music.playing) startMusic(music, music.offset || 0);
      },
      musicPlaying: function () {
        return !!(music && music.playing && !music.paused);
      },
      playEffect: function (id, path, loop) {
        decode(path).then(function (b) {
          if (!b || cancelled[id]) {
            delete cancelled[id];
            return;
          }
          var src = ctx.createBufferSource();
          src.buffer = b;
          src.loop = loop;
          src.connect(effectGain);
          src.start();
          effects[id] = src;
          src.onended = function () {
            delete effects[id];
          };
        });
      },
      stopEffect: function (id) {
        if (effects[id]) {
          try {
            effects[id].stop();
          } catch (e) {}
          delete effects[id];
        } else {
          cancelled[id] = true;
        }
      },
      stopAllEffects: function () {
        for (var id in effects) this.stopEffect(id);
      },
      pauseEffects: function () {
        effectGain.gain.value = 0;
      },
      resumeEffects: function () {
        effectGain.gain.value = 1;
      },
      preload: function (path) {
        decode(path);
      },
      unload: function (path) {
        delete buffers[path];
      },
      setMuted: function (muted) {
        master.gain.value = muted ? 0 : 1;
      },
      // What is heard now, for the automation: the context's state, the music sounding
      // (its file, once decoded and started) and the effects sounding.
      report: function () {
        var sounding = music && music.playing && !music.paused && music.source ? music.path : "";
        return { state: ctx.state, music: sounding, effects: Object.keys(effects).length };
      },
    };
  })();

  // --- the module -------------------------------------------------------------------
  var started;
  var ready = new Promise(function (resolve) {
    started = resolve;
  });
  var Module = (window.Module = {
    canvas: canvas,
    preRun: [],
    zmAudio: audio,
    print: function (t) {
      console.log(t);
    },
    printErr: function (t) {
      console.warn(t);
    },
    setStatus: function (text) {
      // The packager says "Downloading data... (LOADED/TOTAL)".
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || "");
      if (m) show("Loading the fruit… " + Math.round((100 * m[1]) / m[2]) + "%", (0.1 + (0.85 * m[1]) / m[2]));
    },
    onAbort: function (what) {
      fail("The game stopped: " + what);
    },
    onGameStarted: function (renderer) {
      show("", 1);
      loading.style.display = "none";
      started({ renderer: renderer, at: performance.now() });
    },
  });
  // The player's other files (the offline leaderboards, shared pictures) live in the module's
  // /zindlemark, kept in IndexedDB too: read before the game starts, written back a moment
  // after they change and whenever the page is hidden.
  var DATA = "/zindlemark";
  var filesSyncing = false, filesAgain = false, filesMounted = false, filesWaiting = [];
  function syncFiles() {
    if (!filesMounted) return;
    if (filesSyncing) {
      filesAgain = true;
      return;
    }
    filesSyncing = true;
    var done = filesWaiting;
    filesWaiting = [];
    FS.syncfs(false, function (err) {
      filesSyncing = false;
      if (err) console.error("files: could not keep " + DATA + " in IndexedDB (" + err + ")");
      done.forEach(function (f) {
        f(!err);
      });
      if (filesAgain) {
        filesAgain = false;
        syncFiles();
      }
    });
  }
  Module.preRun.push(function () {
    try {
      FS.mkdir(DATA);
      FS.mount(IDBFS, {}, DATA);
      filesMounted = true;
    } catch (e) {
      console.error("files: " + DATA + " stays in memory (" + e + ")");
      return;
    }
    Module.addRunDependency("zm-files");
    FS.syncfs(true, function (err) {
      if (err) console.error("files: could not read " + DATA + " from IndexedDB (" + err + ")");
      Module.removeRunDependency("zm-files");
    });
    setInterval(syncFiles, 2000);
    document.addEventListener("visibilitychange", function () {
      if (document.hidden) syncFiles();
    });
  });
  Module.preRun.push(function () {
    Module.addRunDependency("zm-store");
    store.open().then(function (db) {
      store.db = db;
      return db ? store.readAll(db) : {};
    }).then(function (values) {
      store.values = values;
      Module.zmStore = store.medium();
      Module.removeRunDependency("zm-store");
    });
  });

  // The browser's back button is the device's back key; the page stays where it is.
  history.replaceState({ zm: "base" }, "");
  history.pushState({ zm: "game" }, "");
  window.addEventListener("popstate", function () {
    if (Module._zm_web_back_key) Module._zm_web_back_key();
    history.pushState({ zm: "game" }, "");
  });

  // The automation's hook (tests/web): script lines as the headless program reads them.
  function call(name, text) {
    var p = Module.ccall(name, "number", text === undefined ? [] : ["string"], text === undefined ? [] : [text]);
    var s = Module.UTF8ToString(p);
    Module._free(p);
    return JSON.parse(s);
  }
  window.zindlemark = {
    ready: ready,
    run: function (lines) {
      return call("zm_web_run_script", lines);
    },
    hold: function (held) {
      Module._zm_web_hold(held ? 1 : 0);
    },
    // Writes /zindlemark back to IndexedDB now; resolves true once it is kept.
    syncFiles: function () {
      return new Promise(function (resolve) {
        if (!filesMounted) return resolve(false);
        filesWaiting.push(resolve);
        if (filesSyncing) filesAgain = true;
        else syncFiles();
      });
    },
    status: function () {
      var s = call("zm_web_status");
      s.storeTransactions = store.pending;
      s.storeError = store.lastError;
      s.audio = audio ? audio.report() : { state: "none", music: "", effects: 0 };
      return s;
    },
  };

  // Full screen on request: a small button on the bar beside or above the game (never over
  // it), where the browser can go full screen and is not already.
  var fullscreen = document.getElementById("fullscreen");
  function placeFullscreenButton() {
    var w = window.innerWidth, h = window.innerHeight;
    var gameW = Math.min(w, (h * 3) / 5), gameH = Math.min(h, (w * 5) / 3);
    var room = Math.max((w - gameW) / 2, (h - gameH) / 2);
    var can = !!document.documentElement.requestFullscreen && !document.fullscreenElement &&
              !(window.matchMedia && window.matchMedia("(display-mode: standalone)").matches);
    fullscreen.style.display = can && room >= 52 ? "block" : "none";
  }
  fullscreen.addEventListener("click", function () {
    document.documentElement.requestFullscreen().catch(function () {});
  });
  window.addEventListener("resize", placeFullscreenButton);
  document.addEventListener("fullscreenchange", placeFullscreenButton);
  placeFullscreenButton();

  if ("serviceWorker" in navigator && location.protocol !== "file:") {
    navigator.serviceWorker.register("sw.js").catch(function (e) {
      console.warn("offline play unavailable: " + e);
    });
  }

  show("Loading…", 0.05);
  function load(src) {
    return new Promise(function (resolve, reject) {
      var s = document.createElement("script");
      s.src = src;
      s.onload = resolve;
      s.onerror = function () {
        reject(new Error("cannot load " + src));
      };
      document.body.appendChild(s);
    });
  }
  load("assets.js")
    .then(function () {
      return load("zindlemark.js");
    })
    .catch(function (e) {
      fail("The game could not be loaded (" + e.message + "). Check the connection and reload.");
    });
})();
