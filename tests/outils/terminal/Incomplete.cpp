// libwim_incomplete.so: a terminal library that exports only the first of
// its six functions, for the tests of a library that lacks one.
#include <cstdint>

extern "C" __attribute__((visibility("default"))) std::int16_t WimApiSetWorkingDirectory(const char*) {
    return 0;
}
