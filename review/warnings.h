// What the review warns of, under the page it concerns: settings and
// entries the server would take badly, as they would be saved. Never a
// refusal: a save goes ahead all the same.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// "Warning: ..." for a port that is empty or not one from 1 to 65535.
std::optional<std::string> portWarning(std::string_view port);
// For more initial processes than the maximum, both plain numbers.
std::optional<std::string> processesWarning(std::string_view initial, std::string_view maximum);

struct MappingFacts {
    const char* httpPath;
    const char* localPath;
    const char* authorizedUser;
};
// For each mapping whose local path is not absolute, does not exist here or
// is no folder, or whose "Authorized User" `known` does not take for
// "Anyone", a user or a group; and for HTTP paths that differ only by a
// trailing slash. In the mappings' order.
void warnMappings(std::span<const MappingFacts> mappings, bool (*known)(const char* name),
                  std::vector<std::string>& out);
// For each MIME extension that is blank or begins with a dot.
void warnExtensions(std::span<const char* const> extensions, std::vector<std::string>& out);
