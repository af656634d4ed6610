// Times the start of the program to its main window on the screen, beside a bare Qt main window of the same
// size, in one run: a private X server and session bus, the program copied to a folder of its own with a home
// of its own, as the end-to-end runs start it. A start ends when the X server maps the window, seen through
// the server's own notification on the root window.
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Odd, so that the median is a measured value: of 7 sorted times, the one at index 3.
constexpr int kRounds = 7;
// Bounds each single wait, for a line from a pipe or for a window, not the whole run.
constexpr int kDeadlineMs = 60000;

using Clock = std::chrono::steady_clock;

// A pid of -1 means there is no process, either because none was started or because it has been
// reaped; stop() then does nothing.
struct Child {
    pid_t pid = -1;
};

// Starts argv in a process group of its own, ended with this bench; fd, if set, stays open in the child.
Child spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const fs::path& folder,
            int keepFd = -1, bool quiet = true)
{
    // The parent does not learn of a failed chdir or exec here: the child just exits with 127,
    // which shows later as a pipe that ends without a line or a window that never comes.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (!folder.empty() && ::chdir(folder.c_str()) != 0)
            ::_exit(127);
        if (quiet) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        // Drops what the child inherited, such as the read end of the pipe and the bench's own X
        // connection. Only descriptors below 256 are covered.
        for (int fd = 3; fd < 256; ++fd)
            if (fd != keepFd)
                ::close(fd);
        // The pointers lead into the strings of argv and env, which outlive the exec call; both
        // arrays must end with a null pointer.
        std::vector<char*> args, vars;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (const auto& v : env)
            vars.push_back(const_cast<char*>(v.c_str()));
        vars.push_back(nullptr);
        ::execvpe(args[0], args.data(), vars.data());
        ::_exit(127);
    }
    return {pid};
}

void stop(Child& child)
{
    // This guard matters: kill() with -1 would signal every process the user may signal, and with
    // 0 the bench's own group.
    if (child.pid <= 0)
        return;
    ::kill(child.pid, SIGTERM);
    int status = 0;
    // Gives the child about 10 s (100 looks, 100 ms apart) to end by itself. SIGTERM went to the
    // child alone; the SIGKILL after the loop goes to its whole group, and the blocking wait then
    // reaps it.
    for (int i = 0; i < 100; ++i) {
        if (::waitpid(child.pid, &status, WNOHANG) == child.pid) {
            child.pid = -1;
            return;
        }
        ::usleep(100 * 1000);
    }
    ::kill(-child.pid, SIGKILL);
    ::waitpid(child.pid, &status, 0);
    child.pid = -1;
}

// One line a child writes to a pipe (the display number, the bus address).
std::optional<std::string> readLine(int fd)
{
    std::string line;
    const auto end = Clock::now() + std::chrono::milliseconds(kDeadlineMs);
    // A line may come in pieces, such as "9" and then "9\n", so reading goes on until the newline.
    // The time left is worked out anew each turn, so the deadline holds for the line as a whole.
    while (line.empty() || line.back() != '\n') {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        pollfd p{fd, POLLIN, 0};
        if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0)
            return std::nullopt;
        char buffer[256];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // Zero means that every write end is closed, as when the child ended without writing its
        // line.
        if (got <= 0)
            return std::nullopt;
        line.append(buffer, static_cast<size_t>(got));
    }
    line.pop_back();
    return line;
}

// Starts the command argv(fd) gives and reads the one line it writes to fd.
template <typename Argv> Child startWithPipe(Argv argv, const std::vector<std::string>& env, std::string& line)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    // The child gets the number of the write end as text in its arguments, and spawn() keeps just
    // that descriptor open. The parent then closes its own copy, or a child that died would not
    // show as end of file and the read would wait out the deadline.
    Child child = spawn(argv(std::to_string(fds[1])), env, {}, fds[1]);
    ::close(fds[1]);
    // An empty line stands for failure. The child is returned all the same, so that the caller can
    // stop it.
    line = readLine(fds[0]).value_or(std::string());
    ::close(fds[0]);
    return child;
}

xcb_atom_t atom(xcb_connection_t* x, const char* name)
{
    // The 0 makes the server create the atom if no client has used the name yet. Replies from xcb
    // are released with free().
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

// The screen watched for windows the programs map.
class Screen {
public:
    explicit Screen(const std::string& display)
    {
        m_x = xcb_connect(display.c_str(), nullptr);
        // A failed connect still gives an object, not null, so ok() can ask it and the destructor
        // can disconnect it.
        if (xcb_connection_has_error(m_x))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_x)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        // From here on the server reports windows mapped directly under the root. This has to be
        // in place before a program starts, or its window could be missed.
        xcb_change_window_attributes(m_x, m_root, XCB_CW_EVENT_MASK, &mask);
        m_type = atom(m_x, "_NET_WM_WINDOW_TYPE");
        m_normal = atom(m_x, "_NET_WM_WINDOW_TYPE_NORMAL");
        xcb_flush(m_x);
    }
    ~Screen() { xcb_disconnect(m_x); }
    bool ok() const { return !xcb_connection_has_error(m_x); }

    // Waits for an ordinary window (not a start screen, menu or tool tip) to be mapped; answers its size.
    std::optional<std::pair<int, int>> waitForMainWindow()
    {
        const auto end = Clock::now() + std::chrono::milliseconds(kDeadlineMs);
        while (true) {
            // Queued events are taken before waiting on the socket: reading a property or geometry
            // reply can also bring in events, and poll() would not wake for those.
            xcb_generic_event_t* event = xcb_poll_for_event(m_x);
            if (!event) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
                pollfd p{xcb_get_file_descriptor(m_x), POLLIN, 0};
                // A poll() that timed out is not handled here: the next turn looks once more for
                // an event and then finds no time left.
                if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) < 0 || xcb_connection_has_error(m_x))
                    return std::nullopt;
                continue;
            }
            // The top bit only marks events sent by another client, so it is masked off before the
            // type is compared.
            const bool mapped = (event->response_type & 0x7F) == XCB_MAP_NOTIFY;
            const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
            // Copied out because the event is freed before the window is asked about; the value
            // means something only if the event is a map notification.
            const xcb_window_t window = map->window;
            const bool plain = mapped && !map->override_redirect;
            std::free(event);
            if (plain && isNormal(window))
                return size(window);
        }
    }

private:
    bool isNormal(xcb_window_t window)
    {
        xcb_get_property_reply_t* reply =
            xcb_get_property_reply(m_x, xcb_get_property(m_x, 0, window, m_type, XCB_ATOM_ATOM, 0, 8), nullptr);
        bool normal = false;
        // Without a reply, as when the window is already gone, the window does not count as normal
        // and the wait goes on.
        if (reply) {
            const auto* types = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            // The length is in bytes and an atom takes 4, so 8 bytes are two types. A window that
            // sets no type counts as normal.
            const int count = xcb_get_property_value_length(reply) / 4;
            // The first type is the window's own; Qt adds "normal" after it as a fallback.
            normal = count == 0 || types[0] == m_normal;
        }
        std::free(reply);
        return normal;
    }

    std::pair<int, int> size(xcb_window_t window)
    {
        xcb_get_geometry_reply_t* reply = xcb_get_geometry_reply(m_x, xcb_get_geometry(m_x, window), nullptr);
        const std::pair<int, int> result =
            reply ? std::pair<int, int>(reply->width, reply->height) : std::pair<int, int>(0, 0);
        std::free(reply);
        return result;
    }

    xcb_connection_t* m_x = nullptr;
    xcb_window_t m_root = 0;
    xcb_atom_t m_type = XCB_ATOM_NONE;
    xcb_atom_t m_normal = XCB_ATOM_NONE;
};

// A negative time marks a start whose window did not show.
struct Start {
    double ms = -1;
    int width = 0;
    int height = 0;
};

Start timeStart(Screen& screen, const std::vector<std::string>& argv, const std::vector<std::string>& env,
                const fs::path& folder)
{
    // Taken before the fork, so process creation and loading count; the end is taken before
    // stop(), so shutting down does not.
    const auto begin = Clock::now();
    Child child = spawn(argv, env, folder);
    const auto shown = screen.waitForMainWindow();
    const std::chrono::duration<double, std::milli> took = Clock::now() - begin;
    stop(child);
    if (!shown)
        return {};
    return {took.count(), shown->first, shown->second};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    // No values give -1, which main() reports as a failure. A failed round's -1 sorts to the
    // front, so with 7 rounds the median turns negative once four have failed.
    return values.empty() ? -1 : values[values.size() / 2];
}

} // namespace

int main()
{
    std::printf("Start to the main window under Xvfb, beside a bare QMainWindow of the same size\n");
    for (const char* tool : {"Xvfb", "dbus-daemon"}) {
        if (std::system((std::string("command -v ") + tool + " >/dev/null").c_str()) != 0) {
            std::printf("  skipped: %s is missing\n", tool);
            return 0;
        }
    }
    // The program and its libraries in a folder of their own, where its settings land, as the end-to-end runs
    // copy it.
    char pattern[] = "/tmp/bench-start-XXXXXX";
    const fs::path root = ::mkdtemp(pattern);
    const fs::path programFolder = root / "program";
    const fs::path home = root / "home";
    const fs::path runtime = root / "runtime";
    fs::create_directories(programFolder);
    for (const fs::path& folder : {home / ".config", home / ".local/share", home / ".cache", runtime})
        fs::create_directories(folder);
    // The XDG rules ask for a runtime folder that its owner alone can access.
    fs::permissions(runtime, fs::perms::owner_all);
    const fs::path program(TW_PROGRAM);
    for (const auto& entry : fs::directory_iterator(program.parent_path())) {
        const std::string name = entry.path().filename().string();
        // Takes the program and names such as "libx.so" or "libx.so.1" beside it. Links are copied
        // as links, so a versioned name still leads to its library within the new folder.
        if (entry.path() == program || (name.rfind("lib", 0) == 0 && name.find(".so") != std::string::npos))
            fs::copy(entry.path(), programFolder / name, fs::copy_options::copy_symlinks);
    }
    const std::string copied = (programFolder / program.filename()).string();

    const char* path = std::getenv("PATH");
    // This is the children's whole environment: of the bench's own, just PATH is passed on, so the
    // user's settings and session stay out of the measurement.
    std::vector<std::string> env = {
        "PATH=" + std::string(path ? path : "/usr/bin:/bin"),
        "HOME=" + home.string(),
        "XDG_CONFIG_HOME=" + (home / ".config").string(),
        "XDG_DATA_HOME=" + (home / ".local/share").string(),
        "XDG_CACHE_HOME=" + (home / ".cache").string(),
        "XDG_RUNTIME_DIR=" + runtime.string(),
        "LANG=C.UTF-8",
        "QT_QPA_PLATFORM=xcb",
        "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1",
    };
    std::string display, bus;
    // -displayfd lets the server take the first free display number.
    Child x = startWithPipe(
        [](const std::string& fd) {
            return std::vector<std::string>{"Xvfb",         "-displayfd", fd,    "-screen", "0",
                                            "1280x1024x24", "-nolisten",  "tcp", "-noreset"};
        },
        env, display);
    int result = 0;
    std::vector<Child> session;
    {
        if (display.empty()) {
            std::printf("  failed: no display from Xvfb\n");
            result = 1;
        } else {
            display = ":" + display;
            // Added before the bus starts, so that the bus and whatever it launches know the
            // display too.
            env.push_back("DISPLAY=" + display);
            session.push_back(startWithPipe(
                [](const std::string& fd) {
                    return std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--nopidfile",
                                                    "--print-address=" + fd};
                },
                env, bus));
            env.push_back("DBUS_SESSION_BUS_ADDRESS=" + bus);
            // Lives in the inner block, so its connection closes before the server is stopped
            // below.
            Screen screen(display);
            if (!screen.ok() || bus.empty()) {
                std::printf("  failed: no connection to %s or no session bus\n", display.c_str());
                result = 1;
            } else {
                // The first start writes the settings documents; every timed start then reads them.
                const Start first = timeStart(screen, {copied}, env, programFolder);
                std::vector<double> program, bare;
                // If the first start failed, no round runs; both lists stay empty and the medians
                // of -1 lead to the failure message. The two programs take turns, so a change in
                // the machine's load falls on both.
                for (int round = 0; round < kRounds && first.ms > 0; ++round) {
                    program.push_back(timeStart(screen, {copied}, env, programFolder).ms);
                    bare.push_back(
                        timeStart(screen, {TW_BARE_WINDOW, std::to_string(first.width), std::to_string(first.height)},
                                  env, root)
                            .ms);
                }
                const double programMs = median(program), bareMs = median(bare);
                if (first.ms <= 0 || programMs <= 0 || bareMs <= 0) {
                    std::printf("  failed: a window did not show within %d s\n", kDeadlineMs / 1000);
                    result = 1;
                } else {
                    std::printf("  %-40s %9.1f ms  (%dx%d, median of %d)\n", "program to its main window", programMs,
                                first.width, first.height, kRounds);
                    std::printf("  %-40s %9.1f ms\n", "bare QMainWindow", bareMs);
                    // For example, 300 ms against 200 ms prints 1.50.
                    std::printf("  %-40s %9.2f    (goal: at most 2)\n", "ratio", programMs / bareMs);
                }
            }
        }
    }
    // Ends the children in reverse order of their start, the X server last, and only then removes
    // the folder they were using.
    for (auto it = session.rbegin(); it != session.rend(); ++it)
        stop(*it);
    stop(x);
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return result;
}
