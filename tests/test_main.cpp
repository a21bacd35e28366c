// The main of every test program. Once the results are written it ends the process with
// TerminateProcess instead of returning. Wine's ordinary exit closes the process's connection to the
// wineserver before it runs the exit handlers of its libraries, and the wineserver kills (SIGKILL) a
// process that is still there half a second after that connection closed: on a busy machine a test
// that had printed its result was then reported "Subprocess killed". TerminateProcess on the own
// process leaves at once, with its exit code, and the connection closes only as the process ends.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::fflush(stdout);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(result));
    return result;
}
