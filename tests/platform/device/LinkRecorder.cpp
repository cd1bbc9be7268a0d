// Stands in for xdg-open in the tests: writes how many arguments it got and the first one to
// the file named by BG_LINK_RECORD, so a test sees exactly what a link opener would receive.
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const char* out = std::getenv("BG_LINK_RECORD");
    if (!out) return 2;
    std::FILE* f = std::fopen(out, "w");
    if (!f) return 3;
    std::fprintf(f, "%d\n%s", argc - 1, argc > 1 ? argv[1] : "");
    std::fclose(f);
    return 0;
}
