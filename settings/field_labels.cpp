/*
 * Finds the words that name a setting's control away from its page, in a fixed table searched by
 * template id and control id. fieldLabel does the search, and fieldWords turns the row it finds
 * into one text or falls back on the caller's own words. The table is constant, so neither needs
 * any setup or order of calls.
 */
#include "settings/field_labels.h"

#include "resources/kelvad_ids.h"

namespace {

constexpr FieldLabel kLabels[] = {
    {IDD_HTTP_PAGE, IDC_HTTP_DNS_ENTRY, "Server DNS Entry", nullptr},
    {IDD_HTTP_PAGE, IDC_HTTP_PORT, "Port # To Serve From", nullptr},
    {IDD_HTTP_PAGE, IDC_HTTP_INDEX_FILE, "Index File Name", nullptr},
    {IDD_HTTP_PAGE, IDC_HTTP_ERROR_PATH, "Error Message Path", nullptr},
    {IDD_CGI_PAGE, IDC_CGI_PIPES, "Path For Temporary CGI Pipes", nullptr},
    {IDD_PROCESSES_PAGE, IDC_PROCESSES_INITIAL, "Initial Number of Processes", nullptr},
    {IDD_PROCESSES_PAGE, IDC_PROCESSES_MAX, "Maximum Number of Processes", nullptr},
    {IDD_PROCESSES_PAGE, IDC_PROCESSES_FREE, "Number of Processes To Keep Free", nullptr},
    {IDD_PROCESSES_PAGE, IDC_PROCESSES_COMPACT_PERIOD, "Process Compact Period", nullptr},
    {IDD_PROCESSES_PAGE, IDC_PROCESSES_COMPACT_LAZINESS, "Process Compact Laziness", nullptr},
    {IDD_LOGGING_PAGE, IDC_LOG_PATH, "Path to store logs", nullptr},
    {IDD_LOGGING_PAGE, IDC_LOG_GENERAL_ENABLED, "Enabled", "General Log"},
    {IDD_LOGGING_PAGE, IDC_LOG_GENERAL_REVERSE_DNS, "Reverse DNS Look-up", "General Log"},
    {IDD_LOGGING_PAGE, IDC_LOG_GENERAL_FILE, "Log File", "General Log"},
    {IDD_LOGGING_PAGE, IDC_LOG_HIT_ENABLED, "Enabled", "Hit Log"},
    {IDD_LOGGING_PAGE, IDC_LOG_HIT_CONNECTIONS, "Record Connections", "Hit Log"},
    {IDD_LOGGING_PAGE, IDC_LOG_HIT_KB_SENT, "Record KB Sent", "Hit Log"},
    {IDD_LOGGING_PAGE, IDC_LOG_HIT_FILES_SENT, "Record Files Sent", "Hit Log"},
    {IDD_LOGGING_PAGE, IDC_LOG_HIT_FILE, "Log File", "Hit Log"},
    {IDD_LOGGING_PAGE, IDC_LOG_REFERENCE_ENABLED, "Enabled", "Reference Log"},
    {IDD_LOGGING_PAGE, IDC_LOG_REFERENCE_FILE, "Log File", "Reference Log"},
};

}  // namespace

constinit const std::span<const FieldLabel> kFieldLabels{kLabels};

// The first row that matches both numbers wins, so a second row for the same pair would never be
// found. The pointer leads into the static table and stays valid while the program runs.
const FieldLabel* fieldLabel(int page, int id) {
    for (const FieldLabel& l : kLabels)
        if (l.page == page && l.id == id) return &l;
    return nullptr;
}

std::string fieldWords(int page, int id, const char* otherwise) {
    const FieldLabel* l = fieldLabel(page, id);
    // `otherwise` must not be null here, as it becomes a std::string.
    if (!l) return otherwise;
    // IDC_LOG_HIT_FILE gives "Log File (Hit Log)"; IDC_LOG_PATH has no group and gives "Path to
    // store logs".
    return l->group ? std::string(l->text) + " (" + l->group + ")" : l->text;
}
