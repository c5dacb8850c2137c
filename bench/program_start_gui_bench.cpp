// Start-up of the real program with a file on its command line: the Release
// program is started on this display with a 10,000-frame 128 x 128 S16 and
// with a one-frame S16, and timed until its window title names the file and
// the frame grid has painted thumbnails. The bound is what the two parts cost
// alone: LoadSpriteFile of the big file in a fresh process, plus a start with
// the one-frame file.
//
// "Painted" is read off the screen, so the program needs no hook: the grid
// draws a checkerboard behind every thumbnail, and the frames here are
// opaque, so both checker colours on screen mean the grid has drawn cells.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <wx/init.h>

#include "document/sprite_loader.h"
#include "support/goal_reporter.h"
#include "views/theme_palette.h"

extern char** environ;

namespace {

constexpr int kRuns = 5;
constexpr double kGoal = 1.3;
using Clock = std::chrono::steady_clock;

// S16, RGB 565, uncompressed: header, frame table, then each frame's pixels.
bool WriteS16(const std::string& path, int frames, int width, int height)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    auto put16 = [](std::vector<uint8_t>& out, uint32_t v) {
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
    };
    auto put32 = [&](std::vector<uint8_t>& out, uint32_t v) {
        put16(out, v & 0xffff);
        put16(out, v >> 16);
    };
    std::vector<uint8_t> head;
    put32(head, 1);
    put16(head, uint32_t(frames));
    const uint32_t frameBytes = uint32_t(width * height * 2);
    const uint32_t first = uint32_t(6 + 8 * frames);
    for (int i = 0; i < frames; ++i) {
        put32(head, first + uint32_t(i) * frameBytes);
        put16(head, uint32_t(width));
        put16(head, uint32_t(height));
    }
    std::vector<uint8_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Never 0, so every pixel is opaque.
            const uint32_t v = uint32_t((x >> 3) << 11 | (y >> 2) << 5 | ((x ^ y) & 31));
            put16(pixels, v ? v : 1);
        }
    bool ok = std::fwrite(head.data(), 1, head.size(), f) == head.size();
    for (int i = 0; ok && i < frames; ++i)
        ok = std::fwrite(pixels.data(), 1, pixels.size(), f) == pixels.size();
    return std::fclose(f) == 0 && ok;
}

pid_t Spawn(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    return pid;
}

std::string WindowName(Display* display, Window window)
{
    static const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    static const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string name;
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
            Success &&
        data) {
        name.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    return name;
}

// The top-level window titled title, or None. Without a window manager the
// program's windows are children of the root.
Window FindTitled(Display* display, const std::string& title)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = None;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return None;
    for (unsigned i = 0; i < count && found == None; ++i)
        if (WindowName(display, children[i]) == title)
            found = children[i];
    if (children)
        XFree(children);
    return found;
}

bool Has(XImage* image, const wxColour& colour)
{
    const unsigned long want = (unsigned long)colour.Red() << 16 | (unsigned long)colour.Green() << 8 | colour.Blue();
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x)
            if ((XGetPixel(image, x, y) & 0xffffff) == want)
                return true;
    return false;
}

// Whether the left part of the window, where the grid sits, shows both
// checker colours of either appearance.
bool GridPainted(Display* display, Window window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
        return false;
    const int w = std::min(attributes.width, 600), h = attributes.height;
    XImage* image = XGetImage(display, window, 0, 0, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    if (!image)
        return false;
    using namespace ThemePalette;
    const bool painted = (Has(image, CheckerLight1) && Has(image, CheckerLight2)) ||
                         (Has(image, CheckerDark1) && Has(image, CheckerDark2));
    XDestroyImage(image);
    return painted;
}

struct StartTimes {
    double titled = -1, painted = -1;
};

// Starts the program with file and times the window titled name and its
// painted grid; -1 for whatever did not happen within 30 s.
StartTimes TimeStart(Display* display, const std::string& program, const std::string& file, const std::string& name)
{
    StartTimes times;
    const std::string title = name + " - Quorvel";
    const auto start = Clock::now();
    const pid_t pid = Spawn({program, file});
    if (pid < 0)
        return times;
    const auto deadline = start + std::chrono::seconds(30);
    Window window = None;
    while (Clock::now() < deadline) {
        if (window == None) {
            window = FindTitled(display, title);
            if (window != None)
                times.titled = std::chrono::duration<double>(Clock::now() - start).count();
        }
        if (window != None && GridPainted(display, window)) {
            times.painted = std::chrono::duration<double>(Clock::now() - start).count();
            break;
        }
        usleep(2000);
    }
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    return times;
}

// The load timed inside a fresh process of this program, which prints it;
// starting and ending a process belong to the one-frame start.
double TimeLoadAlone(const std::string& self, const std::string& file)
{
    const std::string command = "'" + self + "' --load-only '" + file + "'";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    double seconds = -1;
    if (std::fscanf(pipe, "%lf", &seconds) != 1)
        seconds = -1;
    return pclose(pipe) == 0 ? seconds : -1;
}

// The program's windows come and go while they are looked at (the progress
// dialog closes between listing a window and reading its title); such a
// request fails harmlessly instead of ending this program.
int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

double Median(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--load-only") == 0) {
        wxInitializer init;
        const auto start = Clock::now();
        const SpriteLoadResult result = LoadSpriteFile(argv[2], ProgressCallback());
        std::printf("%.6f\n", std::chrono::duration<double>(Clock::now() - start).count());
        return result.ok && result.frames.size() == 10000 ? 0 : 1;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreXError);
    char folder[] = "/tmp/quorvel-start-XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("mkdtemp");
        return 2;
    }
    const std::string big = std::string(folder) + "/big.s16", one = std::string(folder) + "/one.s16";
    if (!WriteS16(big, 10000, 128, 128) || !WriteS16(one, 1, 128, 128)) {
        std::fprintf(stderr, "cannot write the test files in %s\n", folder);
        return 2;
    }
    const std::string program = QUORVEL_PROGRAM;
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return 2;

    std::vector<double> loadAlone, oneStart, bigStart, bigTitled;
    bool failed = false;
    // Interleaved, so drift on a shared machine touches each alike.
    for (int run = 0; run < kRuns && !failed; ++run) {
        const double load = TimeLoadAlone(self, big);
        const StartTimes small = TimeStart(display, program, one, "one.s16");
        const StartTimes large = TimeStart(display, program, big, "big.s16");
        failed = load < 0 || small.painted < 0 || large.painted < 0;
        loadAlone.push_back(load);
        oneStart.push_back(small.painted);
        bigStart.push_back(large.painted);
        bigTitled.push_back(large.titled);
    }
    std::remove(big.c_str());
    std::remove(one.c_str());
    rmdir(folder);
    XCloseDisplay(display);
    if (failed) {
        std::printf("start-up bench FAILED: a run did not finish (load %.3f, one %.3f, big %.3f s)\n",
                    loadAlone.back(), oneStart.back(), bigStart.back());
        GoalReporter::NotMeasured("start with the 10,000-frame S16");
        return 1;
    }
    const double load = Median(loadAlone), small = Median(oneStart), large = Median(bigStart);
    const double bound = load + small;
    std::printf("medians of %d runs (start = spawn to title named and grid painted)\n", kRuns);
    GoalReporter::ForScaleLine("LoadSpriteFile alone, 10,000 x 128 x 128 S16, fresh process",
                               GoalReporter::Figure(load, " s"));
    GoalReporter::ForScaleLine("start with a one-frame S16", GoalReporter::Figure(small, " s"));
    GoalReporter::ForScaleLine("start with the 10,000-frame S16", GoalReporter::Figure(large, " s") + ", title at " +
                                                                      GoalReporter::Figure(Median(bigTitled), " s"));
    GoalReporter::Within("start with the 10,000-frame S16", large / bound, "x",
                         "the bound, the load alone plus a one-frame start (" + GoalReporter::Figure(bound, " s") + ")",
                         kGoal);
    return 0;
}
