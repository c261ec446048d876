// The version resources and the manifest of the built qiko.exe and Qiko.dll, read back as
// Explorer and the loader read them.
#include <windows.h>

#include <gtest/gtest.h>

#include "../release_checks.h"
#include "../test_support.h"

namespace {

TEST(BuiltFiles, CarryTheProductNameAndTheOneVersionNumber) {
    release::ExpectVersionResources(BuildOutputPath(QIKO_EXE), BuildOutputPath(QIKO_DLL));
}

TEST(BuiltFiles, ManifestNamesTheProcessorTheProgramIsBuiltFor) {
    // The tests are built by the program's own toolchain.
    release::ExpectManifestFor(BuildOutputPath(QIKO_EXE), sizeof(void*) == 8 ? "amd64" : "x86");
}

}  // namespace
