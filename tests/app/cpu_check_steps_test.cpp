/*
 * Runs the staged processor check against a made-up CPU and tests both which step fails and which
 * queries were made to find out. Each case alters a register set that passes, two callbacks answer
 * from it and log each call, and the log must stop at the failing step. The answers come from the
 * fake alone, so the results do not depend on the machine running the test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/cpu_check/cpu_check.h"

namespace {

// A processor described by the registers it answers with.
struct FakeCpu {
    // These defaults pass every step, so a case needs to spoil just one field. For example, 0x121
    // has bits 0 and 5 set, and the cases 0x1 and 0x20 each keep one of the two.
    unsigned maxLeaf = 0x16;
    unsigned leaf1Ecx = 0x7FFAFBFF;  // a Haswell desktop part
    unsigned leaf7Ebx = 0x000027AB;
    unsigned maxExtendedLeaf = 0x80000008;
    unsigned extended1Ecx = 0x00000121;
    unsigned long long xcr0 = 0x7;
    std::vector<std::string> asked;
};

void FakeCpuid(void* context, unsigned leaf, unsigned, unsigned regs[4])
{
    auto* cpu = static_cast<FakeCpu*>(context);
    cpu->asked.push_back("cpuid " + std::to_string(leaf));
    // The registers are cleared first, so a leaf without a case below answers zero, but it is
    // still logged.
    regs[0] = regs[1] = regs[2] = regs[3] = 0;
    switch (leaf) {
    case 0:
        regs[0] = cpu->maxLeaf;
        break;
    case 1:
        regs[2] = cpu->leaf1Ecx;
        break;
    case 7:
        regs[1] = cpu->leaf7Ebx;
        break;
    case 0x80000000u:
        regs[0] = cpu->maxExtendedLeaf;
        break;
    case 0x80000001u:
        regs[2] = cpu->extended1Ecx;
        break;
    }
}

unsigned long long FakeXgetbv(void* context)
{
    auto* cpu = static_cast<FakeCpu*>(context);
    cpu->asked.push_back("xgetbv");
    return cpu->xcr0;
}

constexpr unsigned kFma = 1u << 12, kMovbe = 1u << 22, kOsxsave = 1u << 27, kF16c = 1u << 29;

struct StepCase {
    const char* name;
    void (*change)(FakeCpu&);
    // Also the number of queries made: failing step 3 means leaves 0, 1 and 7 were asked. 0 stands
    // for a pass, which takes all six.
    int failedStep;
};

const StepCase kSteps[] = {
    {"Haswell passes", [](FakeCpu&) {}, 0},
    {"no leaf 7", [](FakeCpu& c) { c.maxLeaf = 6; }, 1},
    // Sandy Bridge has AVX but neither FMA, MOVBE nor F16C: it stops at the
    // first leaf, before AVX2 is even asked about.
    {"Sandy Bridge", [](FakeCpu& c) { c.leaf1Ecx = 0x1FBAE3FF; }, 2},
    {"Ivy Bridge (F16C, still no FMA)", [](FakeCpu& c) { c.leaf1Ecx = 0x7FBAE3FF; }, 2},
    {"OS without XSAVE enabled", [](FakeCpu& c) { c.leaf1Ecx &= ~kOsxsave; }, 2},
    {"no MOVBE", [](FakeCpu& c) { c.leaf1Ecx &= ~kMovbe; }, 2},
    {"no FMA", [](FakeCpu& c) { c.leaf1Ecx &= ~kFma; }, 2},
    {"no F16C", [](FakeCpu& c) { c.leaf1Ecx &= ~kF16c; }, 2},
    {"leaf 1 complete but no AVX2", [](FakeCpu& c) { c.leaf7Ebx &= ~(1u << 5); }, 3},
    {"no BMI2", [](FakeCpu& c) { c.leaf7Ebx &= ~(1u << 8); }, 3},
    {"no extended leaf 1", [](FakeCpu& c) { c.maxExtendedLeaf = 0x80000000; }, 4},
    {"extended leaves absent (answer below 0x80000000)", [](FakeCpu& c) { c.maxExtendedLeaf = 0x16; }, 4},
    {"no LZCNT", [](FakeCpu& c) { c.extended1Ecx = 0x1; }, 5},
    {"no LAHF in 64-bit mode", [](FakeCpu& c) { c.extended1Ecx = 0x20; }, 5},
    {"OS does not save AVX state", [](FakeCpu& c) { c.xcr0 = 0x3; }, 6},
};

TEST(ProcessorCheck, StopsAtTheFirstMissingFeature)
{
    // The log prints leaves in decimal: 2147483648 is 0x80000000.
    const char* queries[] = {"cpuid 0", "cpuid 1", "cpuid 7", "cpuid 2147483648", "cpuid 2147483649", "xgetbv"};
    for (const StepCase& c : kSteps) {
        FakeCpu cpu;
        c.change(cpu);
        const QuorvelCpuProbe probe = {FakeCpuid, FakeXgetbv, &cpu};
        EXPECT_EQ(QuorvelFirstFailedStep(&probe), c.failedStep) << c.name;
        // Later queries are never made: XGETBV faults without OSXSAVE, and
        // leaves beyond the maximum answer with garbage.
        const size_t expected = c.failedStep == 0 ? 6 : size_t(c.failedStep);
        // Must be an ASSERT, because the loop below indexes the log up to this length.
        ASSERT_EQ(cpu.asked.size(), expected) << c.name;
        for (size_t i = 0; i < expected; ++i)
            EXPECT_EQ(cpu.asked[i], queries[i]) << c.name;
    }
}

}  // namespace
