// The cost per item of filling a sorted item list as the editors do: N
// user names added in order (the group editor's list box), then N group
// names, which sort before them and so go in as one run at the front (the
// path editor's combo box). Each figure stands beside its floor: the same
// characters appended to one buffer with a record per item, measured in
// the same run. Each fill is a process of its own, as an editor's first
// fill meets memory the process never had (memory an earlier fill gave
// back would make the next one cheaper); the best of several counts.
// Prints; asserts nothing.
//
//   item-list-bench [N]   (default 100000)

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_args.h"
#include "platform/ui/controls/item_list.h"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> numbered(const char* prefix, int width, int n) {
    std::vector<std::string> out;
    char text[32];
    for (int i = 1; i <= n; ++i) {
        std::snprintf(text, sizeof text, "%s%0*d", prefix, width, i);
        out.emplace_back(text);
    }
    return out;
}

// One fill of `runs` run after run, into the list or into the floor's
// buffer; prints its nanoseconds per item.
int fillOnce(bool floor, const std::vector<std::vector<std::string>>& runs) {
    size_t items = 0;
    for (auto& run : runs) items += run.size();
    auto start = Clock::now();
    platform::ui::ItemList list(true);
    std::vector<char> chars;
    std::vector<std::pair<uint32_t, uint32_t>> places;
    for (auto& run : runs)
        for (const std::string& s : run) {
            const char* text = s.c_str();  // measured from the terminating 0, as a message's text is
            if (!floor) {
                list.add(text);
                continue;
            }
            // What any list must do at least: copy the characters once, and
            // keep where each text lies.
            size_t length = std::strlen(text);
            places.emplace_back(static_cast<uint32_t>(chars.size()), static_cast<uint32_t>(length));
            chars.insert(chars.end(), text, text + length);
        }
    double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    std::printf("%.2f %d\n", ns / static_cast<double>(items), list.count() + static_cast<int>(places.size()));
    return 0;
}

// -1 when no child gave a figure.
double bestOf(int rounds, const std::string& self, const char* what, int cases, int n) {
    double least = -1;
    for (int r = 0; r < rounds; ++r) {
        std::string command = "'" + self + "' --once " + what + " " + std::to_string(cases) + " " + std::to_string(n);
        FILE* child = popen(command.c_str(), "r");
        if (!child) continue;
        double ns;
        if (std::fscanf(child, "%lf", &ns) == 1 && (least < 0 || ns < least)) least = ns;
        pclose(child);
    }
    return least;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--once") == 0) {
        const int runs = std::atoi(argv[3]), n = std::atoi(argv[4]);
        std::vector<std::vector<std::string>> names = {numbered("user", 7, n)};
        if (runs > 1) names.push_back(numbered("group", 5, n));
        return fillOnce(std::strcmp(argv[2], "floor") == 0, names);
    }
    constexpr const char* kUsage =
        "usage: item-list-bench [N]  fills a sorted item list with N names (1 to 10000000, default\n"
        "                            100000) as the editors do, beside a floor; asserts nothing.\n";
    if (bench::wantsHelp(argc, argv, kUsage)) return 0;
    if (argc > 2) bench::refuse("item-list-bench", "not understood", argv[2], kUsage);
    const int n = argc > 1 ? static_cast<int>(bench::count("item-list-bench", argv[1], 1, 10000000, kUsage)) : 100000;
    const int rounds = 7;
    // The children are this program again, under the shell popen starts.
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    struct Case {
        const char* name;
        int runs;
    } cases[] = {
        {"users, in order", 1},
        {"users, then groups before them", 2},
    };
    std::printf("%d names a run, best of %d (ns per item)\n", n, rounds);
    for (const Case& c : cases) {
        double list = bestOf(rounds, self, "list", c.runs, n);
        double floor = bestOf(rounds, self, "floor", c.runs, n);
        std::printf("%-34s %7.1f   floor %5.1f\n", c.name, list, floor);
    }
    return 0;
}
