// The saves of the page: SDL keeps a program's data under /libsdl in a browser, and that folder
// lives in IndexedDB. It is read back before the program starts, so the services find last
// visit's files; every write is copied back (one copy at a time, the last write always copied).
//
// One tab of the origin keeps the saves: the one holding the Web Lock. Another tab reads them
// but never writes them back, which would replace what the first one keeps. Without IndexedDB
// (some private modes) the folder stays in memory. Module.vwFilesKept tells the program which:
// 0 kept, 1 no storage, 2 another tab keeps them (engine/io/storage_web.cpp reads it).
Module.vwFilesKept = 0;

(function () {
  var LOCK = 'vortel-wizard-saves';

  // Calls `then` with whether this tab holds the lock, which it keeps until the page closes.
  // A browser without the Web Locks API cannot tell another tab: this one keeps the saves.
  function takeLock(then) {
    var told = false;
    function tell(owner) {
      if (!told) then(owner);
      told = true;
    }
    if (!navigator.locks) return tell(true);
    navigator.locks.request(LOCK, { ifAvailable: true }, function (lock) {
      tell(lock !== null);
      return lock && new Promise(function () {});
    }).catch(function () { tell(true); });
  }

  function readSaves(done) {
    if (typeof indexedDB === 'undefined' || !indexedDB) {
      Module.vwFilesKept = 1;
      return done();
    }
    FS.mount(IDBFS, {}, '/libsdl');
    FS.syncfs(true, function (err) {
      if (err) {
        console.error('vortel-wizard: the saved files could not be read: ' + err);
        Module.vwFilesKept = 1;
      }
      done();
    });
  }

  Module.preRun = [].concat(Module.preRun || [], function () {
    FS.mkdir('/libsdl');
    addRunDependency('vw-saves');
    takeLock(function (owner) {
      readSaves(function () {
        if (!owner && Module.vwFilesKept === 0) Module.vwFilesKept = 2;
        removeRunDependency('vw-saves');
      });
    });
  });

  var busy = false, again = false, waiting = [];
  function copy() {
    busy = true;
    again = false;
    FS.syncfs(false, function (err) {
      if (err) console.error('vortel-wizard: the saved files could not be kept: ' + err);
      busy = false;
      if (again) return copy();
      waiting.splice(0).forEach(function (done) { done(); });
    });
  }
  Module.vwPersistFiles = function () {
    if (Module.vwFilesKept !== 0) return;
    if (busy) again = true;
    else copy();
  };
  // Calls `done` once every write so far is in IndexedDB (the page waits for it at exit).
  Module.vwWhenFilesKept = function (done) {
    if (busy) waiting.push(done);
    else done();
  };
})();
