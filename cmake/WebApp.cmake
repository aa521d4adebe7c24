# The game as a page: recess.js + recess.wasm + recess.data (the font), linked for the browser
# with WebGL2, browser storage and no threads. scripts/web puts them beside index.html under
# hashed names (app/web/stamp_build.py).
add_library(recess_web STATIC
  ${PROJECT_SOURCE_DIR}/app/web/web.cpp
  ${PROJECT_SOURCE_DIR}/app/web/browser_storage.cpp
  ${PROJECT_SOURCE_DIR}/app/web/console_log.cpp
  ${PROJECT_SOURCE_DIR}/app/web/page_context.cpp
  ${PROJECT_SOURCE_DIR}/app/web/page_device.cpp
  ${PROJECT_SOURCE_DIR}/app/web/stb_glyph_source.cpp
  ${PROJECT_SOURCE_DIR}/app/web/stb_image_write.cpp
  ${PROJECT_SOURCE_DIR}/app/web/web_audio.cpp)
target_link_libraries(recess_web PUBLIC recess_run recess_render recess_audio recess_web_core stb recess::host_headers)
recess_warnings(recess_web)
# EM_JS bodies are JavaScript inside a C macro.
target_compile_options(recess_web PRIVATE -Wno-dollar-in-identifier-extension -Wno-gnu-zero-variadic-macro-arguments)

target_link_libraries(recess PRIVATE recess_web recess::host_headers)
set(RECESS_WEB_FONT "" CACHE FILEPATH "the font subset the page ships (made by scripts/web)")
set(web_link
  -sENVIRONMENT=web
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sEXIT_RUNTIME=0
  -sEXPORTED_RUNTIME_METHODS=[FS,UTF8ToString,ccall,addRunDependency,removeRunDependency]
  -lidbfs.js
  --pre-js ${PROJECT_SOURCE_DIR}/app/web/storage_pre.js)
if(RECESS_WEB_FONT)
  list(APPEND web_link --preload-file ${RECESS_WEB_FONT}@/assets/font.ttf)
endif()
target_link_options(recess PRIVATE ${web_link})
set_target_properties(recess PROPERTIES SUFFIX ".js"
  LINK_DEPENDS "${PROJECT_SOURCE_DIR}/app/web/storage_pre.js")
