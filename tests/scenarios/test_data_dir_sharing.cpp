// The data directory as real programs share it: a second game on it says so and stops
// while the first plays, and plays once the first has ended, however it ended; a store
// that cannot be written (a read-only mount, a folder the player may not write) still
// plays from the saved progress and says once that nothing will be saved.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "ProgramRun.h"

namespace {

using zmtest::ProgramRun;
using zmtest::TempDir;

// The game headless, reading its script from a pipe the test keeps open: it plays (and
// holds the data directory) until the pipe is closed or it is killed.
struct HeldGame {
    pid_t pid = -1;
    int stdinFd = -1;

    HeldGame(const TempDir& dir, const std::string& dataDir) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        const std::string err = dir.file("held-stderr.txt");
        pid = ::fork();
        if (pid == 0) {
            ::dup2(fds[0], 0);
            ::close(fds[1]);
            int fe = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(fe, 2);
            ::execl(ZM_ZINDLEMARK_BIN, ZM_ZINDLEMARK_BIN, "--headless", "--data-dir", dataDir.c_str(),
                    "--script", "-", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[0]);
        stdinFd = fds[1];
    }
    void send(const std::string& text) const {
        EXPECT_EQ(::write(stdinFd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    // Closes its script; the exit code.
    int finish() {
        ::close(stdinFd);
        stdinFd = -1;
        return wait();
    }
    int kill() {
        ::kill(pid, SIGKILL);
        return wait();
    }
    int wait() {
        int status = 0;
        if (::waitpid(pid, &status, 0) != pid) return -1;
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ~HeldGame() {
        if (stdinFd >= 0) ::close(stdinFd);
        if (pid > 0) kill();
    }
};

// Waits until the game has played a few frames with its store open: it dumps the store
// into a file once it is there.
bool playing(const TempDir& dir, HeldGame& game) {
    const std::string marker = dir.file("playing.json");
    game.send("frames 2\ndump store " + marker + "\n");
    for (int i = 0; i < 1000; ++i) {
        struct stat st {};
        if (::stat(marker.c_str(), &st) == 0 && st.st_size > 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

int errorLines(const std::string& err) {
    int n = 0;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("[info] ", 0) != 0) ++n;
    return n;
}

TEST(DataDirSharing, ASecondGameSaysSoAndStopsWhileTheFirstPlays) {
    TempDir dir;
    const std::string data = dir.file("data");
    HeldGame first(dir, data);
    ASSERT_TRUE(playing(dir, first));

    ProgramRun second =
        zmtest::runProgram(dir, {"--headless", "--data-dir", data, "--store-init",
                                 dir.write("init.json", R"({"Mode1_Level": 2})"), "--frames", "1"});
    EXPECT_EQ(second.code, 2) << second.err;
    EXPECT_EQ(errorLines(second.err), 1) << second.err;
    EXPECT_NE(second.err.find("another Zindlemark is already playing with the data directory '" + data + "'"),
              std::string::npos)
        << second.err;

    // The window says the same (its message box needs a display; there is none here).
    zmtest::ProgramSetup window;
    window.env = {
        {"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}};
    ProgramRun windowed = zmtest::runProgram(dir, {"--data-dir", data, "--frames", "5"}, window);
    EXPECT_EQ(windowed.code, 2) << windowed.err;
    EXPECT_NE(windowed.err.find("another Zindlemark is already playing"), std::string::npos) << windowed.err;

    // The first plays on and ends well; the second's store-init was never written.
    first.send("dump store " + dir.file("end.json") + "\n");
    EXPECT_EQ(first.finish(), 0) << zmtest::readFile(dir.file("held-stderr.txt"));
    EXPECT_EQ(nlohmann::json::parse(zmtest::readFile(dir.file("end.json"))).count("Mode1_Level"), 0u);

    ProgramRun after = zmtest::runProgram(dir, {"--headless", "--data-dir", data, "--frames", "1"});
    EXPECT_EQ(after.code, 0) << after.err;
}

TEST(DataDirSharing, AKilledGameLeavesNoLockBehind) {
    TempDir dir;
    const std::string data = dir.file("data");
    HeldGame first(dir, data);
    ASSERT_TRUE(playing(dir, first));
    first.kill();
    ProgramRun next = zmtest::runProgram(dir, {"--headless", "--data-dir", data, "--script", "-"},
                                         std::string("frames 1\ndump store\n"));
    EXPECT_EQ(next.code, 0) << next.err;
    EXPECT_EQ(errorLines(next.err), 0) << next.err;
}

// Saved progress in a data directory, then the directory made unwritable: the run reads
// the progress, says so in one line, plays, and the files are untouched.
class UnwritableStore : public ::testing::Test {
protected:
    void SetUp() override {
        data = dir.file("data");
        ProgramRun seeded = zmtest::runProgram(
            dir, {"--headless", "--data-dir", data, "--store-init",
                  dir.write("init.json", R"({"Mode1_Level": 21, "Mode1_Level0_Star": 3})"), "--frames", "0"});
        ASSERT_EQ(seeded.code, 0) << seeded.err;
        for (const auto& e : std::filesystem::directory_iterator(data))
            before[e.path()] = zmtest::readFile(e.path());
    }
    // Plays to the level select and back, then dumps the store.
    void expectPlaysWithOneLine(const ProgramRun& r) {
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(errorLines(r.err), 1) << r.err;
        EXPECT_NE(r.err.find("nothing of this run will be saved"), std::string::npos) << r.err;
        auto store = nlohmann::json::parse(r.out);
        EXPECT_EQ(store.value("Mode1_Level", -1), 21) << r.out;
        EXPECT_EQ(store.value("Mode1_Level0_Star", -1), 3) << r.out;
        for (const auto& [path, text] : before) EXPECT_EQ(zmtest::readFile(path), text) << path;
    }
    std::vector<std::string> game(const std::vector<std::string>& more = {}) const {
        std::vector<std::string> args = more;
        for (const char* a : {ZM_ZINDLEMARK_BIN, "--headless", "--data-dir"}) args.push_back(a);
        args.push_back(data);
        args.push_back("--script");
        args.push_back("-");
        return args;
    }
    static constexpr const char* kPlay = "wait 2\ntap 240 460\nwait 2\nkey back\nwait 2\ndump store\n";
    TempDir dir;
    std::string data;
    std::map<std::string, std::string> before;
};

TEST_F(UnwritableStore, OnAReadOnlyMountItPlaysFromTheSavedProgress) {
    if (std::system("unshare -m true 2>/dev/null") != 0) GTEST_SKIP() << "no mount namespace here";
    zmtest::ProgramSetup how;
    how.program = "/usr/bin/unshare";
    how.stdinText = kPlay;
    // The mount is the child's own: nothing outside its namespace sees it.
    std::vector<std::string> args = {
        "-m",
        "sh",
        "-c",
        "mount --bind \"$1\" \"$1\" && mount -o remount,ro,bind \"$1\" && shift && "
        "exec \"$@\"",
        "sh",
        data};
    for (const auto& a : game()) args.push_back(a);
    expectPlaysWithOneLine(zmtest::runProgram(dir, args, how));
}

TEST_F(UnwritableStore, TheWindowPlaysFromTheSavedProgressToo) {
    if (std::system("unshare -m true 2>/dev/null") != 0) GTEST_SKIP() << "no mount namespace here";
    zmtest::ProgramSetup how;
    how.program = "/usr/bin/unshare";
    how.env = {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}};
    std::vector<std::string> args = {
        "-m",
        "sh",
        "-c",
        "mount --bind \"$1\" \"$1\" && mount -o remount,ro,bind \"$1\" && shift && "
        "exec \"$@\"",
        "sh",
        data,
        ZM_ZINDLEMARK_BIN,
        "--data-dir",
        data,
        "--frames",
        "30"};
    ProgramRun r = zmtest::runProgram(dir, args, how);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(errorLines(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("nothing of this run will be saved"), std::string::npos) << r.err;
    for (const auto& [path, text] : before) EXPECT_EQ(zmtest::readFile(path), text) << path;
}

TEST_F(UnwritableStore, AsAPlayerWhoMayNotWriteTheFolderItPlaysFromTheSavedProgress) {
    // Root writes through any permission bits: the game runs as nobody.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(data.c_str(), 0555), 0);
    for (const auto& [path, text] : before) ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    zmtest::ProgramSetup how;
    std::vector<std::string> args;
    if (::geteuid() == 0) {
        how.program = "/usr/bin/setpriv";
        args = {"--reuid=65534", "--regid=65534", "--clear-groups"};
    } else {
        how.program = ZM_ZINDLEMARK_BIN;
    }
    how.stdinText = kPlay;
    for (const auto& a : game()) args.push_back(a);
    if (how.program == ZM_ZINDLEMARK_BIN) args.erase(args.begin());
    expectPlaysWithOneLine(zmtest::runProgram(dir, args, how));
}

}  // namespace
