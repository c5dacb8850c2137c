/* Processor check. It runs from .preinit_array, before the C library has run
   a single constructor and before any of our (x86-64-v3) code, so it is built
   for the baseline processor and uses nothing but raw system calls: no
   allocation, no stdio, no errno of the C library. */
#include "cpu_check.h"

#include <cpuid.h>
#include <stddef.h>
#include <sys/syscall.h>

#ifndef QUORVEL_DOWNLOAD_URL
#error "QUORVEL_DOWNLOAD_URL must be set by the build"
#endif

#define QUORVEL_NEEDS_TEXT                                                                                  \
    "This version of Quorvel needs a processor with AVX2 (most PCs from 2013 onward).\nPlease download the " \
    "compatibility version from " QUORVEL_DOWNLOAD_URL "."

static const char k_stderr_message[] = "Quorvel: " QUORVEL_NEEDS_TEXT "\n";

#define QUORVEL_DIALOG_TEXT QUORVEL_NEEDS_TEXT "\n\nOpen the download page?"

static char* const k_zenity[] = {"zenity",
                                 "--question",
                                 "--width=460",
                                 "--title=Quorvel",
                                 "--text=" QUORVEL_DIALOG_TEXT,
                                 "--ok-label=Open Download Page",
                                 "--cancel-label=Quit",
                                 NULL};
static char* const k_kdialog[] = {"kdialog",  "--title",   "Quorvel", "--yes-label",       "Open Download Page",
                                  "--no-label", "Quit",     "--yesno", QUORVEL_DIALOG_TEXT, NULL};
static char* const k_xmessage[] = {"xmessage", "-center", "-title", "Quorvel", "-buttons", "Open Download Page:0,Quit:1",
                                   QUORVEL_DIALOG_TEXT, NULL};
static char* const k_xdg_open[] = {"xdg-open", QUORVEL_DOWNLOAD_URL, NULL};

static char* const* const k_dialogs[] = {k_zenity, k_kdialog, k_xmessage};

#define QUORVEL_EINTR 4
#define QUORVEL_PATH_BUFFER 4096

/* ---- raw system calls: the result is the value or minus the error ---- */

static long sys1(long number, long a)
{
    long result;
    __asm__ volatile("syscall" : "=a"(result) : "a"(number), "D"(a) : "rcx", "r11", "memory");
    return result;
}

static long sys3(long number, long a, long b, long c)
{
    long result;
    __asm__ volatile("syscall" : "=a"(result) : "a"(number), "D"(a), "S"(b), "d"(c) : "rcx", "r11", "memory");
    return result;
}

static long sys4(long number, long a, long b, long c, long d)
{
    long result;
    register long r10 __asm__("r10") = d;
    __asm__ volatile("syscall"
                     : "=a"(result)
                     : "a"(number), "D"(a), "S"(b), "d"(c), "r"(r10)
                     : "rcx", "r11", "memory");
    return result;
}

static void sys_exit(int status)
{
    for (;;)
        sys1(SYS_exit_group, status);
}

static long sys_fork(void)
{
    return sys1(SYS_fork, 0);
}

/* ---- feature tests ---- */

static void real_cpuid(void* context, unsigned leaf, unsigned subleaf, unsigned regs[4])
{
    (void)context;
    __cpuid_count(leaf, subleaf, regs[0], regs[1], regs[2], regs[3]);
}

/* Inline assembly, not the intrinsic: that one needs -mxsave. */
static unsigned long long real_xgetbv0(void* context)
{
    unsigned lo, hi;
    (void)context;
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    return ((unsigned long long)hi << 32) | lo;
}

int QuorvelFirstFailedStep(const struct QuorvelCpuProbe* probe)
{
    unsigned r[4];
    probe->cpuid(probe->context, 0, 0, r);
    if (r[0] <= 6)
        return 1;
    probe->cpuid(probe->context, 1, 0, r);
    if ((r[2] & 0x3CD83201u) != 0x3CD83201u)
        return 2;
    probe->cpuid(probe->context, 7, 0, r);
    if ((r[1] & 0x128u) != 0x128u)
        return 3;
    probe->cpuid(probe->context, 0x80000000u, 0, r);
    if (r[0] <= 0x80000000u)
        return 4;
    probe->cpuid(probe->context, 0x80000001u, 0, r);
    if ((r[2] & 0x21u) != 0x21u)
        return 5;
    if ((probe->xgetbv0(probe->context) & 6u) != 6u)
        return 6;
    return 0;
}

/* ---- environment ---- */

/* The value of the first entry "name=...", or NULL. */
static const char* env_value(char* const* envp, const char* name)
{
    if (!envp)
        return NULL;
    for (; *envp; ++envp) {
        const char* entry = *envp;
        const char* n = name;
        while (*n && *entry == *n) {
            ++entry;
            ++n;
        }
        if (*n == '\0' && *entry == '=')
            return entry + 1;
    }
    return NULL;
}

static int is_exactly(const char* value, const char* wanted)
{
    if (!value)
        return 0;
    while (*wanted && *value == *wanted) {
        ++value;
        ++wanted;
    }
    return *wanted == '\0' && *value == '\0';
}

static int set_and_not_empty(const char* value)
{
    return value && *value;
}

/* ---- running programs ---- */

void RunByPath(char* const argv[], char* const envp[])
{
    const char* list = env_value(envp, "PATH");
    if (!list || !*list)
        list = "/usr/local/bin:/usr/bin:/bin";
    size_t name_length = 0;
    while (argv[0][name_length])
        ++name_length;

    char candidate[QUORVEL_PATH_BUFFER];
    const char* element = list;
    for (;;) {
        const char* end = element;
        while (*end && *end != ':')
            ++end;
        const size_t length = (size_t)(end - element);
        /* A cut-short candidate would name some other program: skip it. */
        if (length > 0 && length + 1 + name_length <= QUORVEL_PATH_BUFFER - 1) {
            size_t i = 0;
            for (size_t j = 0; j < length; ++j)
                candidate[i++] = element[j];
            candidate[i++] = '/';
            for (size_t j = 0; j < name_length; ++j)
                candidate[i++] = argv[0][j];
            candidate[i] = '\0';
            sys3(SYS_execve, (long)candidate, (long)argv, (long)envp);
        }
        if (*end == '\0')
            return;
        element = end + 1;
    }
}

/* Forks and runs argv from the path; the child ends with 127 when nothing
   could be started. Returns the child's id or a negative error. */
static long spawn(char* const argv[], char* const envp[])
{
    const long pid = sys_fork();
    if (pid == 0) {
        RunByPath(argv, envp);
        sys_exit(127);
    }
    return pid;
}

/* Shows one dialog program; returns its exit status, or -1 when it could not
   be run, was killed or could not be waited for. */
static int ask_with(char* const argv[], char* const envp[])
{
    const long pid = spawn(argv, envp);
    if (pid < 0)
        return -1;
    int status = 0;
    long waited;
    do
        waited = sys4(SYS_wait4, pid, (long)&status, 0, 0);
    while (waited == -QUORVEL_EINTR);
    if (waited < 0)
        return -1;
    if ((status & 0x7f) != 0) /* ended by a signal */
        return -1;
    return (status >> 8) & 0xff;
}

void CheckProcessor(int argc, char** argv, char** envp)
{
    (void)argc;
    (void)argv;
    const char* force = env_value(envp, "ZUVEZUDID_CPUCHECK_FORCE_FAIL");
    const char* display = env_value(envp, "DISPLAY");
    const char* wayland = env_value(envp, "WAYLAND_DISPLAY");

    if (!is_exactly(force, "1")) {
        const struct QuorvelCpuProbe probe = {real_cpuid, real_xgetbv0, NULL};
        if (QuorvelFirstFailedStep(&probe) == 0)
            return;
    }

    sys3(SYS_write, 2, (long)k_stderr_message, (long)(sizeof k_stderr_message - 1));

    if (set_and_not_empty(display) || set_and_not_empty(wayland)) {
        for (size_t i = 0; i < sizeof k_dialogs / sizeof k_dialogs[0]; ++i) {
            const int answer = ask_with(k_dialogs[i], envp);
            if (answer == 0) {
                /* The page opener is left to itself. */
                spawn(k_xdg_open, envp);
                sys_exit(1);
            }
            if (answer == 1)
                sys_exit(1);
            /* 127 (not found), killed, or any other answer: next program. */
        }
    }
    sys_exit(1);
}

__attribute__((used, section(".preinit_array"))) static void (*const k_preinit_entry)(int, char**, char**) =
    CheckProcessor;
