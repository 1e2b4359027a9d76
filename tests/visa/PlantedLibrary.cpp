// A library that must never be loaded, planted where a careless loader would look: loading
// it runs its constructor, which leaves a mark file (named by SFP_PLANTED_MARK).
#include <cstdio>
#include <cstdlib>

namespace {

__attribute__((constructor)) void LeaveMark() {
    const char *mark = std::getenv("SFP_PLANTED_MARK");
    if (mark == nullptr)
        return;
    if (std::FILE *file = std::fopen(mark, "w")) {
        std::fputs("loaded\n", file);
        std::fclose(file);
    }
}

} // namespace

extern "C" int planted_library_function() {
    return 1;
}
