#include "tests/support/testsandbox.h"

namespace {
// Every test program gets its sandbox before main runs, also one that starts
// with QTEST_MAIN or reads a path at static initialisation: no test may see
// the real home folder or settings.
[[maybe_unused]] const bool sandboxReady = (TestSandbox::setUp(), true);
}
