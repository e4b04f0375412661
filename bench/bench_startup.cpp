// Start-up to the first paint of the colouring window, next to a bare Qt window with one label
// (an executable of its own that links Qt Widgets only), started the same way, alternating.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {
long long nowNs()
{
    timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

double runOnce(const std::string &child)
{
    const std::string command = "\"" + child + "\" run " + std::to_string(nowNs()) + " 2>/dev/null";
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    long long ns = -1;
    if (std::fscanf(pipe, "%lld", &ns) != 1)
        ns = -1;
    pclose(pipe);
    return double(ns);
}

double median(std::vector<double> v)
{
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
}
} // namespace

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    const std::string child = argv[1];
    const std::string bareChild = argv[2];
    std::vector<double> program, bare;
    runOnce(bareChild); // warm the file cache for both
    runOnce(child);
    for (int i = 0; i < 15; ++i) {
        bare.push_back(runOnce(bareChild));
        program.push_back(runOnce(child));
    }
    const double p = median(program), b = median(bare);
    // An optional third argument says what the screen is like.
    std::printf("Start-up to the first paint%s%s\n", argc > 3 ? ", " : "", argc > 3 ? argv[3] : "");
    std::printf("  %-58s %12.3f ms\n", "colouring window", p / 1e6);
    std::printf("  %-58s %12.3f ms\n", "bare Qt window with one label", b / 1e6);
    std::printf("  %-58s %12.2f x  (target <= 1.25: %s)\n", "colouring window / bare window", p / b,
        p / b <= 1.25 ? "met" : "MISSED");
    return p > 0 && b > 0 ? 0 : 1;
}
