// The saves of the page: SDL keeps a program's data under /libsdl in a browser, and that folder
// lives in IndexedDB. It is read back before the program starts, so the services find last
// visit's files; every write is copied back (one copy at a time, the last write always copied).
Module.preRun = [].concat(Module.preRun || [], function () {
  FS.mkdir('/libsdl');
  FS.mount(IDBFS, {}, '/libsdl');
  addRunDependency('vw-saves');
  FS.syncfs(true, function (err) {
    if (err) console.error('vortel-wizard: the saved files could not be read: ' + err);
    removeRunDependency('vw-saves');
  });
});

(function () {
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
    if (busy) again = true;
    else copy();
  };
  // Calls `done` once every write so far is in IndexedDB (the page waits for it at exit).
  Module.vwWhenFilesKept = function (done) {
    if (busy) waiting.push(done);
    else done();
  };
})();
