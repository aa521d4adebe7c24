// The data folder in browser storage. Before the game starts the folder is mounted over
// IndexedDB and read back from it, so the game finds the progress and player record of earlier
// visits. After each file the game durably replaces there, the game calls Module.recessPersist
// (browser_storage.cpp), which copies the folder to IndexedDB, so a reload or a closed tab keeps
// what was written. A storage that cannot be used is one console line, and the game goes on with
// a folder that lasts as long as the page.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  const folder = '/data';
  FS.mkdir(folder);
  Module.recessStorageOk = false;
  Module.recessSyncing = false;
  let again = false, warned = false;
  Module.recessPersist = function () {
    if (!Module.recessStorageOk) return;
    if (Module.recessSyncing) { again = true; return; }
    Module.recessSyncing = true;
    const done = function (err) {
      Module.recessSyncing = false;
      if (err && !warned) {
        warned = true;
        console.warn('storage: progress could not be saved in this browser (' + err + '); the game goes on');
      }
      if (again) { again = false; Module.recessPersist(); }
    };
    // A storage that is full or refuses a write may throw rather than report: the same one line.
    try { FS.syncfs(false, done); } catch (e) { done(e); }
  };
  try {
    FS.mount(IDBFS, {}, folder);
  } catch (e) {
    console.warn('storage: browser storage is not available (' + e + '); progress lasts only while the page is open');
    return;
  }
  addRunDependency('recess-storage');
  FS.syncfs(true, function (err) {
    if (err) {
      console.warn('storage: saved progress could not be read (' + err + '); the game starts afresh');
    } else {
      Module.recessStorageOk = true;
    }
    removeRunDependency('recess-storage');
  });
});
