/* The processor check that runs before anything else in the program. */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

/* Where the feature tests get their answers; the program asks the processor,
   tests hand in recorded values. */
struct QuorvelCpuProbe {
    void (*cpuid)(void* context, unsigned leaf, unsigned subleaf, unsigned regs[4]); /* eax ebx ecx edx */
    unsigned long long (*xgetbv0)(void* context);
    void* context;
};

/* Runs the feature tests in order, stopping at the first failure, and
   returns its step (1 to 6), or 0 when all pass. XGETBV is only asked once
   the processor reported OSXSAVE. */
int QuorvelFirstFailedStep(const struct QuorvelCpuProbe* probe);

/* The entry in .preinit_array: returns on a suitable processor, otherwise
   explains and ends the process with status 1. */
void CheckProcessor(int argc, char** argv, char** envp);

/* Runs argv[0] from the search path with execve; returns only when no
   candidate could be started. */
void RunByPath(char* const argv[], char* const envp[]);

#ifdef __cplusplus
}
#endif
