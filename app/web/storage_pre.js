// The data folder in browser storage. Before the game starts the folder is mounted over
// IndexedDB and read back from it, so the game finds the progress and player record of earlier
// visits. After each file the game durably replaces there, the game calls Module.recessPersist
// (browser_storage.cpp), which copies the folder to IndexedDB, so a reload or a closed tab keeps
// what was written. A storage that cannot be used (none at all, as in some private windows and
// embedded views, or one that refuses) is one console line and a notice on screen, and the game
// goes on with a folder that lasts as long as the page.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  const folder = '/data';
  FS.mkdir(folder);
  Module.recessStorageOk = false;
  Module.recessSyncing = false;
  const tell = function (console_line, on_screen) {
    console.warn('storage: ' + console_line);
    if (Module.notice) Module.notice(on_screen);
  };
  let again = false, warned = false;
  Module.recessPersist = function () {
    if (!Module.recessStorageOk) return;
    if (Module.recessSyncing) { again = true; return; }
    Module.recessSyncing = true;
    const done = function (err) {
      Module.recessSyncing = false;
      if (err && !warned) {
        warned = true;
        tell('progress could not be saved in this browser (' + err + '); the game goes on',
             'Progress cannot be saved in this browser: it lasts until the page is closed.');
      }
      if (again) { again = false; Module.recessPersist(); }
    };
    // A storage that is full or refuses a write may throw rather than report: the same one line.
    try { FS.syncfs(false, done); } catch (e) { done(e); }
  };
  // Reading the property may itself throw where storage is forbidden.
  let database = null;
  try { database = window.indexedDB; } catch (e) { database = null; }
  if (!database) {
    tell('this browser has no IndexedDB; progress lasts only while the page is open',
         'This browser keeps no saved games: you can play, but progress is not saved.');
    return;
  }
  try {
    FS.mount(IDBFS, {}, folder);
  } catch (e) {
    tell('browser storage is not available (' + e + '); progress lasts only while the page is open',
         'This browser keeps no saved games: you can play, but progress is not saved.');
    return;
  }
  addRunDependency('recess-storage');
  FS.syncfs(true, function (err) {
    if (err) {
      tell('saved progress could not be read (' + err + '); the game starts afresh',
           'Saved progress could not be read: the game starts afresh, and is not saved.');
    } else {
      Module.recessStorageOk = true;
    }
    removeRunDependency('recess-storage');
  });
});
