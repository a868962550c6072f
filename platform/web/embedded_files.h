// The page's files (resources/web), built into the program so that nothing
// is read from disk while it serves them.
#pragma once

#include <span>
#include <string_view>

namespace platform::web {

struct EmbeddedFile {
    std::string_view path;   // as the browser asks for it: "/app.js"
    std::string_view bytes;  // the file's content
};

// Every file, sorted by path; the definition is generated at build time
// (cmake/KelvadEmbed.cmake).
std::span<const EmbeddedFile> embeddedFiles();

// The file served at `path` ("/" is "/index.html"), or null.
const EmbeddedFile* findEmbeddedFile(std::string_view path);

// The Content-Type a file's name calls for.
std::string_view contentTypeOf(std::string_view path);

}  // namespace platform::web
