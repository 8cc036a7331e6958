// Start-up to the first window, as whole processes: the program and a bare Qt window are
// started in turn on the X server of DISPLAY (Xvfb), and each is timed from its start to the
// moment the server maps its first window, then ended. Prints the medians and the ratio pair
// by pair. Goal: the program within 1.5x of the bare window.
//
//   folvara_bench_first_window [runs]                 both, in turn (default 15 pairs)
//   folvara_bench_first_window --once PROGRAM [ARG]   one start of PROGRAM, exiting once its
//                                                     first window is mapped (for timing the
//                                                     whole process from outside)
//
// The program runs with a home of its own in which the end-user agreement is accepted, so its
// first window is the start window. Without a session bus (a bare Xvfb), both run on a private
// one, as in every desktop session: without it the first menu bar's look for a global menu
// makes the bus library try to start a bus by forking the program.
#include <foundation/DefaultsCenter.h>
#include <platform/UserDefaults.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

// Starts `program`, waits until the X server maps a window of a new top-level, ends the
// process; the seconds from start to map, or nothing when no window came within the limit.
std::optional<double> secondsToFirstWindow(const std::vector<std::string> &command)
{
    // A signal (the previous child's end) can cut the connection's set-up short: try again.
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    for (int attempt = 0; attempt < 5 && xcb_connection_has_error(connection); ++attempt) {
        xcb_disconnect(connection);
        ::usleep(20000);
        connection = xcb_connect(nullptr, nullptr);
    }
    if (const int problem = xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "No X server at DISPLAY=%s (xcb error %d).\n",
                     std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "", problem);
        xcb_disconnect(connection);
        return std::nullopt;
    }
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
    // A round trip: the server has the event mask before the program starts.
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));

    std::vector<char *> arguments;
    for (const std::string &argument : command)
        arguments.push_back(const_cast<char *>(argument.c_str()));
    arguments.push_back(nullptr);
    const Clock::time_point start = Clock::now();
    pid_t child = 0;
    if (posix_spawnp(&child, arguments.front(), nullptr, nullptr, arguments.data(), environ) != 0) {
        std::fprintf(stderr, "%s cannot be started.\n", arguments.front());
        xcb_disconnect(connection);
        return std::nullopt;
    }
    std::optional<double> seconds;
    const int fd = xcb_get_file_descriptor(connection);
    const Clock::time_point limit = start + std::chrono::seconds(30);
    while (!seconds && Clock::now() < limit) {
        pollfd wait{fd, POLLIN, 0};
        ::poll(&wait, 1, 100);
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY && !seconds)
                seconds = std::chrono::duration<double>(Clock::now() - start).count();
            free(event);
        }
        if (xcb_connection_has_error(connection))
            break;
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    xcb_disconnect(connection);
    return seconds;
}

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// A home in which the end-user agreement has been accepted.
void prepareHome(const QString &home)
{
    qputenv("FOLVARA_HOME", home.toUtf8());
    DefaultsCenter::sharedInstance().setIsAcceptedLicenseAgreement(true);
    DefaultsCenter::sharedInstance().userDefaults().synchronize();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 3 && std::string(argv[1]) == "--once") {
        const std::vector<std::string> command(argv + 2, argv + argc);
        const std::optional<double> seconds = secondsToFirstWindow(command);
        if (seconds)
            std::fprintf(stderr, "first window mapped after %.3f s\n", *seconds);
        return seconds ? 0 : 1;
    }
    QCoreApplication application(argc, argv);
    QProcess sessionBus;
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        sessionBus.start(QStringLiteral("dbus-daemon"),
                         {QStringLiteral("--session"), QStringLiteral("--nofork"),
                          QStringLiteral("--print-address=1")});
        if (sessionBus.waitForStarted(5000) && sessionBus.waitForReadyRead(5000)) {
            const QByteArray address = sessionBus.readLine().trimmed();
            qputenv("DBUS_SESSION_BUS_ADDRESS", address);
            std::printf("A private session bus for both programs.\n");
        }
    }
    const int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 15;
    QTemporaryDir home;
    prepareHome(home.path());
    const std::string folder = QCoreApplication::applicationDirPath().toStdString();
    const std::vector<std::string> program = {FOLVARA_PROGRAM};
    const std::vector<std::string> bare = {folder + "/folvara_bench_bare_window"};

    // One start of each first, uncounted: the files are in the page cache afterwards.
    secondsToFirstWindow(program);
    secondsToFirstWindow(bare);
    std::vector<double> programTimes, bareTimes, ratios;
    for (int run = 0; run < runs; ++run) {
        const std::optional<double> ours = secondsToFirstWindow(program);
        const std::optional<double> theirs = secondsToFirstWindow(bare);
        if (!ours || !theirs) {
            std::fprintf(stderr, "A start showed no window.\n");
            return 1;
        }
        programTimes.push_back(*ours);
        bareTimes.push_back(*theirs);
        ratios.push_back(*ours / *theirs);
    }
    std::printf("Start-up to the first window mapped, %d pairs in turn:\n", runs);
    std::printf("  folvara (start window)   median %7.3f s\n", medianOf(programTimes));
    std::printf("  bare Qt window           median %7.3f s\n", medianOf(bareTimes));
    const double ratio = medianOf(ratios);
    std::printf("  ratio pair by pair       median %7.2fx  min %.2fx  max %.2fx  (goal 1.5x: %s)\n",
                ratio, *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()), ratio <= 1.5 ? "met" : "NOT met");
    return 0;
}
