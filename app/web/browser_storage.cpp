/*
 * Forwards copy requests to the page's Module.recessPersist hook, and does nothing when the page
 * defines none.
 */
#include "app/web/browser_storage.h"

#include "engine/core/file_io.h"

#include <emscripten.h>

#include <string>

namespace recess::web {

void persist_data_folder() {
  EM_ASM({ if (Module.recessPersist) Module.recessPersist(); });
}

void persist_after_each_write() {
  files::set_after_durable_replace([](const std::filesystem::path& file) {
    // The added slash keeps a path such as /database/x from matching /data.
    if (file.string().rfind(std::string(kDataFolder) + "/", 0) == 0) persist_data_folder();
  });
}

}  // namespace recess::web
