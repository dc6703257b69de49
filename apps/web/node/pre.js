// Start-up code of the program under Node (the automation's WebAssembly build): the
// process's environment reaches getenv (ZINDLEMARK_ASSETS, ZINDLEMARK_DATA_DIR, ...), and
// the key-value store keeps its values in DIR/keyvalue.json, replaced whole through a
// partial file, a sync and a rename, so a killed run leaves the old file or the new one.
Module["preRun"] = Module["preRun"] || [];
Module["preRun"].push(function () {
  for (var name in process.env) ENV[name] = process.env[name];
});
Module["zmStore"] = (function () {
  var fs = require("fs");
  var path = require("path");
  var saved = {};
  function file(dir) {
    return path.join(dir, "keyvalue.json");
  }
  return {
    load: function (dir) {
      fs.mkdirSync(dir, { recursive: true, mode: 0o700 });
      var text;
      try {
        text = fs.readFileSync(file(dir), "utf8");
      } catch (e) {
        if (e.code === "ENOENT") return "";
        throw e;
      }
      try {
        saved[dir] = JSON.parse(text);
      } catch (e) {
        saved[dir] = null;
      }
      if (!saved[dir] || typeof saved[dir] !== "object" || Array.isArray(saved[dir])) {
        // Not ours to read: moved aside as it was found (the store starts afresh and says so).
        var aside = file(dir) + ".damaged-" + Date.now();
        fs.renameSync(file(dir), aside);
        saved[dir] = {};
        return "not a JSON object: moved to " + aside;
      }
      return text;
    },
    write: function (dir, json) {
      var all = Object.assign({}, saved[dir] || {}, JSON.parse(json));
      var target = file(dir), partial = target + ".partial";
      try {
        var fd = fs.openSync(partial, "w", 0o600);
        fs.writeSync(fd, JSON.stringify(all, Object.keys(all).sort(), 1) + "\n");
        fs.fsyncSync(fd);
        fs.closeSync(fd);
        fs.renameSync(partial, target);
      } catch (e) {
        return String(e.message || e);
      }
      saved[dir] = all;
      return "";
    },
    clear: function (dir) {
      var target = file(dir), partial = target + ".partial";
      try {
        var fd = fs.openSync(partial, "w", 0o600);
        fs.writeSync(fd, "{}\n");
        fs.fsyncSync(fd);
        fs.closeSync(fd);
        fs.renameSync(partial, target);
      } catch (e) {
        return String(e.message || e);
      }
      saved[dir] = {};
      return "";
    },
  };
})();
