/*
 * Tests allocate and release against a 100000-byte budget set through the memory option. It also
 * tests that each misuse ends the program with its run-time error code, 203 or 204.
 */
#include <gtest/gtest.h>

#include "tests/support/machine_fixture.h"

namespace {

class HeapTest : public MachineTest {
protected:
    HostOptions options() const override { return {.memory = 100000}; }
};

TEST_F(HeapTest, AllocateAndReleaseKeepTheBudgetExact) {
    EXPECT_EQ(mem_available(), 100000);
    // The two blocks take 64000 + 80 = 64080 bytes from the budget, and releasing both restores it
    // exactly.
    uint8_t* a = allocate(64000);
    uint8_t* b = allocate(80);
    EXPECT_EQ(mem_available(), 100000 - 64080);
    release(a, 64000);
    release(b, 80);
    EXPECT_EQ(mem_available(), 100000);
}

// Case one fails on its second 65520-byte block, since 131040 exceeds 100000. Case two fails at
// 65521 even with 100000 bytes free, because the limit is per block.
TEST_F(HeapTest, FailuresAreRunTimeErrors) {
    struct Case {
        const char* what;
        int expected;
        void (*call)();
    } cases[] = {
        {"more than is free", 203, [] { allocate(65520), allocate(65520); }},
        {"more than one block", 203, [] { allocate(65521); }},
        {"release with the wrong size", 204, [] { release(allocate(80), 81); }},
        {"release of an unknown block", 204,
         [] {
             uint8_t local = 0;
             release(&local, 1);
         }},
        {"release twice", 204,
         [] {
             uint8_t* p = allocate(10);
             release(p, 10);
             release(p, 10);
         }},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh machine, so no block or ended program carries over from the one
        // before.
        shut_machine();
        boot_headless_machine(options());
        EXPECT_EQ(exit_code_of(c.call), c.expected) << c.what;
    }
}

// The debug option --fail alloc.
class FailAllocTest : public MachineTest {
protected:
    HostOptions options() const override { return {.fail_alloc = true}; }
};

TEST_F(FailAllocTest, EveryAllocationIsARunTimeError) {
    const int32_t before = mem_available();
    EXPECT_EQ(exit_code_of([] { allocate(80); }), kErrorHeapOverflow);
    // The failed allocation leaves the budget unchanged, because the check comes before the
    // deduction.
    EXPECT_EQ(mem_available(), before);
}

}  // namespace
