/*
 * Gives tests an emulated machine and a way to run the built programs end to end.
 * MachineTest::SetUp wraps the headless host in WatchedHost, so each poll the code under test
 * makes also calls the test's at_service_call. It then boots the machine with the test's options,
 * keys and arguments, and text_row and text_attribute read that machine's text memory. run_process
 * forks, sends the child's output to files in a fresh temporary directory and polls for its end
 * under a deadline. The file helpers and read_trace turn such outputs and --trace files into
 * strings, lines and timed events.
 */
#include "tests/support/machine_fixture.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// The headless host with a test's watch added to its turn.
class WatchedHost : public Host {
public:
    WatchedHost(std::unique_ptr<Host> host, std::function<void()> watch)
        : host_(std::move(host)), watch_(std::move(watch)) {}
    uint64_t now_ns() override { return host_->now_ns(); }
    void wait_until(uint64_t t_ns) override { host_->wait_until(t_ns); }
    void idle() override { host_->idle(); }
    // The inner host takes its own turn first, so the watch sees the machine after the host's
    // polling has run.
    void poll() override {
        host_->poll();
        watch_();
    }
    void video_mode_set(uint8_t mode) override { host_->video_mode_set(mode); }
    void bell() override { host_->bell(); }
    void program_ended(int exit_code) override { host_->program_ended(exit_code); }

private:
    std::unique_ptr<Host> host_;
    std::function<void()> watch_;
};

}  // namespace

void MachineTest::SetUp() {
    HostOptions quiet = options();
    // terminal is forced off whatever options() returns, and the same adjusted options go both to
    // the headless host and to boot_machine.
    quiet.terminal = false;
    HeadlessOptions headless;
    headless.keys = key_script();
    // The lambda captures this, so at_service_call dispatches to the test's override for as long
    // as the machine runs; TearDown shuts the machine before the fixture is destroyed.
    boot_machine(std::make_unique<WatchedHost>(make_headless_host(quiet, headless), [this] { at_service_call(); }),
                 quiet, dos_args());
}

std::string text_row(int row) {
    std::string out;
    // Each cell is two bytes, character then attribute (text_attribute reads offset + 1); only the
    // character byte of columns 1..kTextColumns is taken.
    for (int column = 1; column <= kTextColumns; ++column)
        out += static_cast<char>(machine().text[cell_offset(column, row)]);
    return out;
}

uint8_t text_attribute(int column, int row) {
    return machine().text[cell_offset(column, row) + 1];
}

ProcessResult run_process(const std::vector<std::string>& argv, const std::string& directory, int timeout_s) {
    ProcessResult result;
    const std::string out_path = make_temp_dir("proc") + "/out";
    const std::string err_path = out_path + ".err";
    const pid_t pid = fork();
    if (pid == 0) {
        // The child leaves only through _exit, so the parent's buffered streams and destructors
        // are not run a second time; 127 marks a failed chdir or exec.
        if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(127);
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Standard input is /dev/null, so a program that reads it sees end of file at once.
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char*> args;
        // execv does no PATH search, so argv[0] must be a path to the program; the c_str pointers
        // stay valid because execv either replaces the process or falls through to _exit.
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_s);
    for (;;) {
        // WNOHANG keeps the loop from blocking, so the deadline is checked between 5 ms sleeps.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // The blocking wait reaps the killed child, so status then reads as terminated by the
            // signal.
            waitpid(pid, &status, 0);
            result.err = "timed out\n";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A killed child reports 128 plus the signal number: a timeout's SIGKILL gives 137.
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = read_file(out_path);
    // += keeps the "timed out" line ahead of whatever the program wrote to its error output.
    result.err += read_file(err_path);
    return result;
}

std::string bin_dir() {
    // VOREL_BIN wins over the build-time default; with neither, the relative build/bin is resolved
    // from the current directory.
    if (const char* env = std::getenv("VOREL_BIN")) return env;
#ifdef VOREL_DEFAULT_BIN
    return VOREL_DEFAULT_BIN;
#else
    return "build/bin";
#endif
}

std::string make_temp_dir(const std::string& tag) {
    // mkdtemp replaces the trailing XXXXXX in place, so the name is copied into a writable,
    // NUL-terminated buffer.
    std::string base = std::filesystem::temp_directory_path().string() + "/vorel-" + tag + "-XXXXXX";
    std::vector<char> name(base.begin(), base.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) return {};
    return name.data();
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    // Streaming the rdbuf copies the file byte for byte; a file that cannot be opened gives an
    // empty string rather than an error.
    bytes << in.rdbuf();
    return bytes.str();
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops only the '\n', so a '\r' before it stays in the line; a last line without a
    // line end is still kept.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

double Trace::time_of(const std::string& what, int n) const {
    for (const TraceEvent& e : events)
        if (e.what == what && --n == 0) return e.ms;
    return -1;
}

double Trace::last_time_of(const std::string& what) const {
    for (auto e = events.rbegin(); e != events.rend(); ++e)
        if (e->what == what) return e->ms;
    return -1;
}

Trace read_trace(const std::string& path) {
    Trace trace;
    std::istringstream in(read_file(path));
    for (std::string line; std::getline(in, line);) {
        const size_t space = line.find(' ');
        // Lines without a space are skipped. The time is the text before the first space and the
        // event is everything after it, spaces included: "12.5 key down" gives 12.5 and "key
        // down". std::stod throws on a time that is not a number.
        if (space == std::string::npos) continue;
        trace.events.push_back({std::stod(line.substr(0, space)), line.substr(space + 1)});
    }
    return trace;
}
