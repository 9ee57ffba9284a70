// The files the title does not need (app/web/page_files.txt) come after it: once the title is
// on the screen they are fetched in the background, a few at a time in the listed order, and
// each is written where the game opens it; the game asks vwLateFilePending() before it opens one
// (engine/io/late_files.hpp). A seeded or replayed page must replay the desktop's frames, so it
// fetches them all before its first frame. When every file is in, the service worker is asked
// to keep the page for the next visit, offline too (app/web/service_worker.js).
(function () {
  var LANES = 4;
  var TRIES = 4;
  var pending = new Set(vwLateFiles.map(function (f) { return '/' + f; }));
  // How far the fetch is, for the page's tests: files still to come, and those that failed.
  var status = { left: pending.size, failed: [] };
  Module.vwLateFetch = status;

  Module.vwLateFilePending = function (path) {
    if (pending.has(path)) return true;
    var dir = path + '/';
    for (var p of pending)
      if (p.startsWith(dir)) return true;
    return false;
  };

  function settle(path) {
    pending.delete(path);
    status.left = pending.size;
  }

  function fetchOne(path, tries) {
    return fetch(path.slice(1)).then(function (r) {
      if (!r.ok) throw new Error('HTTP ' + r.status);
      return r.arrayBuffer();
    }).then(function (bytes) {
      FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
      FS.writeFile(path, new Uint8Array(bytes));
      settle(path);
    }, function (err) {
      if (tries > 1)
        return new Promise(function (r) { setTimeout(r, 1000 * (TRIES - tries + 1)); })
          .then(function () { return fetchOne(path, tries - 1); });
      // The game reports the file missing where it needs it.
      console.error('vortel-wizard: ' + path.slice(1) + ' could not be fetched: ' + err.message);
      status.failed.push(path.slice(1));
      settle(path);
    });
  }

  function fetchAll() {
    var queue = Array.from(pending);
    function lane() {
      var next = queue.shift();
      return next ? fetchOne(next, TRIES).then(lane) : Promise.resolve();
    }
    var lanes = [];
    for (var i = 0; i < LANES; ++i) lanes.push(lane());
    return Promise.all(lanes);
  }

  function keepPage() {
    if (!('serviceWorker' in navigator) || status.failed.length) return;
    navigator.serviceWorker.register('service_worker.js').catch(function (err) {
      console.error('vortel-wizard: the page cannot be kept for offline play: ' + err.message);
    });
  }

  var args = Module.arguments || [];
  if (args.indexOf('--seed') >= 0 || args.indexOf('--replay') >= 0) {
    Module.preRun = [].concat(Module.preRun || [], function () {
      addRunDependency('vw-late-files');
      fetchAll().then(function () {
        removeRunDependency('vw-late-files');
        keepPage();
      });
    });
    return;
  }
  // The game draws its first frame on the animation frame after the runtime starts; on the one
  // after that the title is on the screen.
  var started = Module.onRuntimeInitialized;
  Module.onRuntimeInitialized = function () {
    if (started) started();
    requestAnimationFrame(function () {
      requestAnimationFrame(function () { fetchAll().then(keepPage); });
    });
  };
})();
