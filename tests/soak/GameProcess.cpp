// Running the game as a child process and collecting what it did.

#include "soak/GameProcess.h"

#include "soak/GameCopy.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <poll.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr uid_t kNobody = 65534;

// What a child that could not become the game sends back before it exits with 125 to 127.
struct StartFailure {
    int step = 0; // kDropRoot, kChangeFolder or kExec
    int error = 0;
};
constexpr int kDropRoot = 1;
constexpr int kExec = 2;
constexpr int kChangeFolder = 3;

const char* stepName(int step) {
    switch (step) {
    case kDropRoot:
        return "cannot become user nobody: ";
    case kChangeFolder:
        return "cannot enter its copy's folder: ";
    default:
        return "exec failed: ";
    }
}

// Sends the failure down the pipe and ends the child; only calls safe between fork and exec.
[[noreturn]] void failStart(int pipe, int step, int status) {
    const StartFailure failure{step, errno};
    [[maybe_unused]] ssize_t sent = ::write(pipe, &failure, sizeof failure);
    ::_exit(status);
}

// What the child sent: empty when it became the game (the pipe closed on exec).
std::string startFailure(int pipe, const std::string& game, bool dropRoot) {
    StartFailure failure;
    ssize_t got = 0;
    do {
        got = ::read(pipe, &failure, sizeof failure);
    } while (got < 0 && errno == EINTR);
    ::close(pipe);
    if (got != static_cast<ssize_t>(sizeof failure)) {
        return "";
    }
    const std::string who = dropRoot ? " as user nobody" : "";
    return "could not start " + game + who + ": " + stepName(failure.step) +
           std::strerror(failure.error) + "\n";
}

// An unnamed file for the child's standard input.
int scratchFile() {
    char name[] = "/tmp/coopdash-run-XXXXXX";
    int fd = ::mkstemp(name);
    if (fd >= 0) {
        ::unlink(name);
    }
    return fd;
}

std::vector<std::string> environmentFor(const GameLaunch& launch) {
    std::vector<std::string> variables;
    for (char** v = environ; *v != nullptr; ++v) {
        variables.emplace_back(*v);
    }
    // Not a structured binding: clang 14 cannot capture one in a lambda.
    for (const auto& variable : launch.environment) {
        const std::string prefix = variable.first + "=";
        std::erase_if(variables, [&prefix](const std::string& v) { return v.starts_with(prefix); });
        if (variable.second) {
            variables.push_back(prefix + *variable.second);
        }
    }
    return variables;
}

std::vector<char*> pointers(std::vector<std::string>& words) {
    std::vector<char*> list;
    for (std::string& word : words) {
        list.push_back(word.data());
    }
    list.push_back(nullptr);
    return list;
}

// Reads the child's two streams until both close (pipes: a file-size limit on the child must
// not stop what it prints), then waits for it; kills it once the time is up.
int collect(pid_t child, int out, int err, int timeoutSeconds, GameRun& run) {
    pollfd streams[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
    std::string* into[2] = {&run.output, &run.errors};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    int open = 2;
    char buffer[65536];
    while (open > 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
        }
        if (::poll(streams, 2, 100) < 0 && errno != EINTR) {
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (streams[i].fd < 0 || streams[i].revents == 0) {
                continue;
            }
            ssize_t got = ::read(streams[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                into[i]->append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                ::close(streams[i].fd);
                streams[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

GameRun runGame(const GameLaunch& launch) {
    GameRun run;
    const bool dropRoot = launch.unprivileged && ::geteuid() == 0;
    std::string game = COOPDASH_BINARY;
    if (dropRoot) {
        game = gameCopyForOthers(run.impossible);
        if (game.empty()) {
            return run;
        }
    }
    // A game run as another user starts in its copy's folder: a script from standard input
    // takes the current folder as its own, and the caller's may be closed to that user.
    const std::string startFolder =
        dropRoot ? std::filesystem::path(game).parent_path().string() : "";
    std::vector<std::string> words{game};
    words.insert(words.end(), launch.arguments.begin(), launch.arguments.end());
    std::vector<std::string> variables = environmentFor(launch);
    std::vector<char*> argv = pointers(words);
    std::vector<char*> envp = pointers(variables);
    int in = scratchFile();
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    int started[2] = {-1, -1};
    if (in < 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0 ||
        ::pipe2(started, O_CLOEXEC) != 0 ||
        ::write(in, launch.input.data(), launch.input.size()) !=
            static_cast<ssize_t>(launch.input.size())) {
        run.errors = std::string("cannot make the child's streams: ") + std::strerror(errno);
        return run;
    }
    ::lseek(in, 0, SEEK_SET);

    pid_t child = ::fork();
    if (child == 0) {
        // Only calls that are safe between fork and exec.
        ::dup2(in, 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        if (launch.fileSizeLimit >= 0) {
            rlimit limit{static_cast<rlim_t>(launch.fileSizeLimit),
                         static_cast<rlim_t>(launch.fileSizeLimit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of killing
        }
        if (dropRoot &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
            failStart(started[1], kDropRoot, 125);
        }
        if (!startFolder.empty() && ::chdir(startFolder.c_str()) != 0) {
            failStart(started[1], kChangeFolder, 126);
        }
        ::execve(argv[0], argv.data(), envp.data());
        failStart(started[1], kExec, 127);
    }
    ::close(in);
    ::close(out[1]);
    ::close(err[1]);
    ::close(started[1]);
    if (child < 0) {
        run.errors = std::string("cannot start the game: ") + std::strerror(errno);
        ::close(out[0]);
        ::close(err[0]);
        ::close(started[0]);
        return run;
    }
    const std::string failure = startFailure(started[0], game, dropRoot);
    run.status = collect(child, out[0], err[0], launch.timeoutSeconds, run);
    run.errors = failure + run.errors;
    return run;
}

std::vector<std::string> GameRun::warnings() const {
    std::vector<std::string> lines;
    std::istringstream text(errors);
    for (std::string line; std::getline(text, line);) {
        if (line.starts_with("coopdash: warning")) {
            lines.push_back(line);
        }
    }
    return lines;
}

long GameRun::warningsNaming(const std::string& part) const {
    long count = 0;
    for (const std::string& line : warnings()) {
        count += line.find(part) != std::string::npos ? 1 : 0;
    }
    return count;
}

bool GameRun::sanitizerReported() const {
    return errors.find("AddressSanitizer") != std::string::npos ||
           errors.find("LeakSanitizer") != std::string::npos ||
           errors.find("runtime error:") != std::string::npos;
}
