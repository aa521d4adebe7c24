// Browser storage for the data folder: the folder lives in the page's memory file system, laid
// over IndexedDB (emscripten's IDBFS), and every file the game atomically replaces is copied to
// IndexedDB at once, so progress and the player record survive a reload and a closed tab.
// The mount and the first read live in storage_pre.js, which runs before the game starts; a
// storage that fails (no IndexedDB, quota, a private window) says so in one console line and the
// game goes on with files that last as long as the page.
#pragma once

namespace recess::web {

constexpr const char* kDataFolder = "/data";

// Copies the data folder to IndexedDB now (the page is being hidden); writes that come while a
// copy runs are folded into one more copy after it.
void persist_data_folder();
// From now on every file the game durably replaces in the data folder is copied at once.
void persist_after_each_write();

}  // namespace recess::web
