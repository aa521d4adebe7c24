# Writes the GLSL sources in SHADER_DIR into OUT as C++ raw strings, so that the renderer needs
# no files at run time (the browser build has no file system to read them from).
# Usage: cmake -DSHADER_DIR=... -DOUT=... -P EmbedShaders.cmake
file(GLOB shaders ${SHADER_DIR}/*.glsl)
list(SORT shaders)
set(body "// Generated from app/render/shaders/*.glsl by cmake/EmbedShaders.cmake; do not edit.\n")
string(APPEND body "#include \"app/render/shader.h\"\n\n#include <cstring>\n\nnamespace recess::render {\n\n")
string(APPEND body "namespace {\nstruct Source { const char* name; const char* text; };\nconstexpr Source kSources[] = {\n")
foreach(f ${shaders})
  get_filename_component(name ${f} NAME)
  string(REGEX REPLACE "\\.glsl$" "" name ${name})
  file(READ ${f} text)
  string(APPEND body "    {\"${name}\", R\"glsl(${text})glsl\"},\n")
endforeach()
string(APPEND body "};\n}  // namespace\n\n")
string(APPEND body "const char* shader_source(std::string_view name) {\n  for (const Source& s : kSources)\n    if (name == s.name) return s.text;\n  return nullptr;\n}\n\n}  // namespace recess::render\n")
file(WRITE ${OUT}.tmp "${body}")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
