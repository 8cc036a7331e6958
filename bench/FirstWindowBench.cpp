// Start-up to the first window, as whole processes: the program and a bare Qt window are
// started in turn on the X server of DISPLAY (Xvfb), and each is timed from its start to the
// moment the server maps its first window, then ended. Prints the medians and the ratio to the
// bare window round by round. Goal: the program within 1.5x of the bare window.
//
// On a shared machine the rounds spread widely, so the verdict comes with the range in which
// the median ratio of such a run falls nine times in ten (resampled from the rounds): a median
// on the goal's wrong side whose range reaches across it is within the spread of the machine.
//
// Beside each median, the CPU time the process used to that moment, all its threads together
// (the program is ended as soon as its window is mapped): a change that only moves work onto
// another thread shows there, and on a machine with few cores it costs time too.
//
// Two references run in the same rounds, to show where the program's time goes: a window with
// a menu bar and one line of text (what the font set-up and the first menu bar cost any
// program with text), and that window with the program's own libraries preloaded (what
// loading them costs before any of the program's code runs).
//
//   folvara_bench_first_window [runs]                 all four, in turn (default 15 rounds)
//   folvara_bench_first_window --once PROGRAM [ARG]   one start of PROGRAM, exiting once its
//                                                     first window is mapped (for timing the
//                                                     whole process from outside)
//
// The program runs with a home of its own in which the end-user agreement is accepted, so its
// first window is the start window. Without a session bus (a bare Xvfb), all run on a private
// one, as in every desktop session: without it the first menu bar's look for a global menu
// makes the bus library try to start a bus by forking the program.
#include <foundation/DefaultsCenter.h>
#include <platform/UserDefaults.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <elf.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

// The libraries an executable names as needed, by their names; empty when it cannot be read.
std::vector<std::string> neededLibraries(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), {}};
    std::vector<std::string> names;
    Elf64_Ehdr header;
    if (bytes.size() < sizeof header)
        return names;
    std::memcpy(&header, bytes.data(), sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64
        || header.e_shentsize != sizeof(Elf64_Shdr)
        || header.e_shoff + uint64_t(header.e_shnum) * sizeof(Elf64_Shdr) > bytes.size())
        return names;
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    std::memcpy(sections.data(), bytes.data() + header.e_shoff,
                sections.size() * sizeof(Elf64_Shdr));
    for (const Elf64_Shdr &section : sections) {
        if (section.sh_type != SHT_DYNAMIC || section.sh_link >= sections.size())
            continue;
        const Elf64_Shdr &strings = sections[section.sh_link];
        if (section.sh_offset + section.sh_size > bytes.size()
            || strings.sh_offset + strings.sh_size > bytes.size())
            return names;
        for (uint64_t at = 0; at + sizeof(Elf64_Dyn) <= section.sh_size; at += sizeof(Elf64_Dyn)) {
            Elf64_Dyn entry;
            std::memcpy(&entry, bytes.data() + section.sh_offset + at, sizeof entry);
            if (entry.d_tag == DT_NULL)
                break;
            if (entry.d_tag != DT_NEEDED || entry.d_un.d_val >= strings.sh_size)
                continue;
            const char *name = bytes.data() + strings.sh_offset + entry.d_un.d_val;
            names.emplace_back(name, strnlen(name, strings.sh_size - entry.d_un.d_val));
        }
    }
    return names;
}

// The LD_PRELOAD setting that loads `libraries` first (the dynamic loader itself excepted).
std::string preloadSetting(const std::vector<std::string> &libraries)
{
    std::string setting = "LD_PRELOAD=";
    for (const std::string &library : libraries) {
        if (library.rfind("ld-linux", 0) == 0)
            continue;
        if (setting.back() != '=')
            setting += ':';
        setting += library;
    }
    return setting;
}

struct FirstWindow
{
    double seconds = 0;
    double cpuSeconds = 0; // user and system time of all the process's threads until it ended
};

// Starts `program` (with `extraEnvironment` besides this process's own), waits until the X
// server maps a window of a new top-level, ends the process; the seconds from start to map and
// the CPU time used, or nothing when no window came within the limit.
std::optional<FirstWindow> firstWindow(const std::vector<std::string> &command,
                                       const std::vector<std::string> &extraEnvironment = {},
                                       bool quiet = false)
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
    std::vector<char *> environment;
    for (const std::string &setting : extraEnvironment)
        environment.push_back(const_cast<char *>(setting.c_str()));
    for (char **setting = environ; *setting; ++setting)
        environment.push_back(*setting);
    environment.push_back(nullptr);
    // A quiet start writes nothing over the benchmark's table.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    const Clock::time_point start = Clock::now();
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, arguments.front(), &actions, nullptr, arguments.data(),
                                     environment.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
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
    rusage usage{};
    ::wait4(child, nullptr, 0, &usage);
    xcb_disconnect(connection);
    if (!seconds)
        return std::nullopt;
    const auto toSeconds = [](const timeval &time) { return time.tv_sec + time.tv_usec / 1e6; };
    return FirstWindow{*seconds, toSeconds(usage.ru_utime) + toSeconds(usage.ru_stime)};
}

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// The 5th and 95th percentiles of the median of `values` over resamples of the rounds (with a
// fixed seed, so that one run's figures read the same when printed again).
std::pair<double, double> medianRange(const std::vector<double> &values)
{
    constexpr int kResamples = 2000;
    std::mt19937 random(20261217);
    std::uniform_int_distribution<size_t> pick(0, values.size() - 1);
    std::vector<double> medians;
    medians.reserve(kResamples);
    std::vector<double> sample(values.size());
    for (int resample = 0; resample < kResamples; ++resample) {
        for (double &value : sample)
            value = values[pick(random)];
        medians.push_back(medianOf(sample));
    }
    std::sort(medians.begin(), medians.end());
    return {medians[kResamples / 20], medians[kResamples - 1 - kResamples / 20]};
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
        const std::optional<FirstWindow> result = firstWindow(command);
        if (result)
            std::fprintf(stderr, "first window mapped after %.3f s, %.1f ms of CPU\n",
                         result->seconds, result->cpuSeconds * 1e3);
        return result ? 0 : 1;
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
            std::printf("A private session bus for all the programs.\n");
        }
    }
    const auto endBus = qScopeGuard([&sessionBus] {
        if (sessionBus.state() != QProcess::NotRunning) {
            sessionBus.kill();
            sessionBus.waitForFinished(2000);
        }
    });
    const int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 15;
    QTemporaryDir home;
    prepareHome(home.path());
    const std::string folder = QCoreApplication::applicationDirPath().toStdString();
    // Each round starts the four in turn, from a different one each time.
    struct Start
    {
        const char *title;
        std::vector<std::string> command;
        std::vector<std::string> environment;
        std::vector<double> seconds;
        std::vector<double> cpuSeconds;
        std::vector<double> ratios; // to the bare window of the same round
    };
    const std::string textWindow = folder + "/folvara_bench_text_window";
    const std::vector<std::string> programLibraries = neededLibraries(FOLVARA_PROGRAM);
    if (programLibraries.empty()) {
        std::fprintf(stderr, "The libraries of %s cannot be read.\n", FOLVARA_PROGRAM);
        return 1;
    }
    std::vector<Start> starts = {
        {"folvara (start window)", {FOLVARA_PROGRAM}, {}, {}, {}, {}},
        {"bare Qt window", {folder + "/folvara_bench_bare_window"}, {}, {}, {}, {}},
        {"a menu bar and a line of text", {textWindow}, {}, {}, {}, {}},
        {"  with folvara's libraries",
         {textWindow},
         {preloadSetting(programLibraries)},
         {},
         {},
         {}},
    };
    constexpr size_t kProgram = 0, kBare = 1;

    // One start of each first, uncounted: the files are in the page cache afterwards.
    for (const Start &start : starts)
        firstWindow(start.command, start.environment, true);
    for (int run = 0; run < runs; ++run) {
        std::vector<FirstWindow> round(starts.size());
        for (size_t step = 0; step < starts.size(); ++step) {
            const size_t which = (size_t(run) + step) % starts.size();
            const std::optional<FirstWindow> result =
                firstWindow(starts[which].command, starts[which].environment, true);
            if (!result) {
                std::fprintf(stderr, "A start of %s showed no window.\n", starts[which].title);
                return 1;
            }
            round[which] = *result;
        }
        for (size_t which = 0; which < starts.size(); ++which) {
            starts[which].seconds.push_back(round[which].seconds);
            starts[which].cpuSeconds.push_back(round[which].cpuSeconds);
            starts[which].ratios.push_back(round[which].seconds / round[kBare].seconds);
        }
    }
    std::printf("Start-up to the first window mapped, %d rounds in turn (%zu libraries named by "
                "folvara):\n",
                runs, programLibraries.size());
    for (size_t which = 0; which < starts.size(); ++which) {
        const Start &start = starts[which];
        std::printf("  %-32s median %7.3f s", start.title, medianOf(start.seconds));
        std::printf("  (CPU %5.1f ms)", medianOf(start.cpuSeconds) * 1e3);
        if (which != kBare)
            std::printf("  %5.2fx the bare window", medianOf(start.ratios));
        std::printf("\n");
    }
    const std::vector<double> &ratios = starts[kProgram].ratios;
    const double ratio = medianOf(ratios);
    const auto [low, high] = medianRange(ratios);
    constexpr double kGoal = 1.5;
    const char *verdict = high <= kGoal    ? "met"
                          : low > kGoal    ? "NOT met"
                          : ratio <= kGoal ? "met, within the machine's spread"
                                           : "NOT met, within the machine's spread";
    std::printf("  folvara round by round         median %7.2fx  min %.2fx  max %.2fx\n", ratio,
                *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()));
    std::printf(
        "  the median of such a run       %.2fx to %.2fx nine times in ten  (goal %.1fx: %s)\n",
        low, high, kGoal, verdict);
    return 0;
}
