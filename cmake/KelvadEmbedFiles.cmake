# Run by kelvad_embed_files (cmake/KelvadEmbed.cmake) at build time:
#   cmake -DFOLDER=... -DOUTPUT=... -P KelvadEmbedFiles.cmake
# Each file becomes an array of its bytes, ended by an extra zero so that an
# empty file still makes a valid array; the table gives its true size.
file(GLOB_RECURSE files RELATIVE "${FOLDER}" "${FOLDER}/*")
list(SORT files)

set(arrays "")
set(table "")
set(index 0)
foreach(name IN LISTS files)
    file(READ "${FOLDER}/${name}" hex HEX)
    string(LENGTH "${hex}" digits)
    math(EXPR size "${digits} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    # Sixteen bytes a line, so that no line of the file is huge (a CMake
    # expression has no counted repeat).
    string(REPEAT "0x..," 16 line)
    string(REGEX REPLACE "(${line})" "\\1\n    " bytes "${bytes}")
    string(APPEND arrays "const unsigned char file${index}[] = {\n    ${bytes}0};\n")
    string(APPEND table "    {\"/${name}\", {reinterpret_cast<const char*>(file${index}), ${size}}},\n")
    math(EXPR index "${index} + 1")
endforeach()

if(index EQUAL 0)
    message(FATAL_ERROR "kelvad_embed_files: ${FOLDER} holds no file")
endif()

file(WRITE "${OUTPUT}.new" "// Generated from ${FOLDER} by cmake/KelvadEmbedFiles.cmake: do not edit.
#include \"platform/web/embedded_files.h\"

namespace platform::web {

namespace {

${arrays}
const EmbeddedFile files[] = {
${table}};

}  // namespace

std::span<const EmbeddedFile> embeddedFiles() { return files; }

}  // namespace platform::web
")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
