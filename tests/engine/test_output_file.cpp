// What the program writes and what it reads from people: a written file is whole or not
// there at all (a full disk leaves the earlier good file), an output is never one of the
// run's inputs under another name, and numbers are read strictly with their ranges.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>

#include "engine/base/NumberText.h"
#include "engine/io/OutputFile.h"
#include "engine/io/ProtectedFiles.h"
#include "test_services_support.h"

namespace {

using services_test::readFile;
using services_test::TempDir;
using services_test::writeFile;

// Only the named files are left in dir: no partial file stays behind.
std::vector<std::string> namesIn(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        out.push_back(e.path().filename().string());
    // directory_iterator gives entries in no particular order, so they are sorted to make the
    // comparison stable.
    std::sort(out.begin(), out.end());
    return out;
}

// First a plain replacement, then two writes that run out of room, one in a single call and one
// streamed. After both failures the target must still hold the content of the last good write.
TEST(OutputFile, ReplacesTheTargetOnlyWithAWholeFile) {
    TempDir dir;
    const std::string target = dir / "shot.png";
    writeFile(target, "the good old picture");
    std::string error;
    ASSERT_TRUE(engine::writeWholeFile(target, "new", error)) << error;
    EXPECT_EQ(readFile(target), "new");

    // A full disk (no file may grow past 1 KiB) while 64 KiB are written.
    int code = services_test::runInChild([&]() -> int {
        // The default action of SIGXFSZ ends the process. With the signal ignored, the write fails
        // with EFBIG instead, and that is the error the message has to name.
        std::signal(SIGXFSZ, SIG_IGN);
        // Sets the soft and the hard limit. An ordinary process cannot raise its hard limit again,
        // so this is done in a child and the test process keeps its own.
        rlimit tight{1024, 1024};
        CHILD_CHECK(::setrlimit(RLIMIT_FSIZE, &tight) == 0);
        std::string why;
        CHILD_CHECK(!engine::writeWholeFile(target, std::string(64 * 1024, 'x'), why));
        CHILD_CHECK(why == "cannot write '" + target + "' (" + std::strerror(EFBIG) + ")");
        // A streamed file: the failure sticks, and commit reports it.
        engine::OutputFile out;
        CHILD_CHECK(out.open(target, why));
        // 100,000 bytes in all, and the limit is passed during the second write. Flushing each
        // time sends the bytes to the file, so the failure shows in failed() before commit; the
        // later writes must not clear it.
        for (int i = 0; i < 100; ++i) out.write(std::string(1000, 'y')), out.flush();
        CHILD_CHECK(out.failed());
        CHILD_CHECK(!out.commit(why));
        CHILD_CHECK(why.find("cannot write '" + target + "'") == 0);
        // Reaching this means that all the checks in the child held; the parent compares the exit
        // code with this 0.
        return 0;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(readFile(target), "new") << "the earlier file is kept whole";
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"shot.png"}) << "no partial file is left";
}

// A device cannot be replaced by a finished file as an ordinary target is; the bytes have to go to
// the device itself. /dev/full accepts the open and fails the write with ENOSPC, so success must
// not be reported from the open alone.
TEST(OutputFile, ADeviceIsWrittenThroughAndItsFailureSeen) {
    std::string error;
    EXPECT_FALSE(engine::writeWholeFile("/dev/full", "x", error));
    EXPECT_EQ(error, std::string("cannot write '/dev/full' (") + std::strerror(ENOSPC) + ")");
    EXPECT_TRUE(engine::writeWholeFile("/dev/null", "x", error)) << error;
    TempDir dir;
    EXPECT_FALSE(engine::writeWholeFile(dir.path(), "x", error));
    // Missing parent directories are not created, and the listing below shows that neither refused
    // target left anything behind.
    EXPECT_FALSE(engine::writeWholeFile(dir / "no/such/dir/f", "x", error));
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{});
}

// The order is open, write, flush, commit. Until commit the bytes are found only under
// partialPath(); commit moves the content to the target and leaves no second file.
TEST(OutputFile, AStreamKeepsWhatWasWrittenInItsPartialFileUntilCommitted) {
    TempDir dir;
    const std::string target = dir / "s.rec";
    std::string error;
    engine::OutputFile out;
    ASSERT_TRUE(out.open(target, error)) << error;
    out.write("1 down 0 1 1\n");
    out.flush();
    // Flushing is not committing: the target's name must not appear yet, even though the data can
    // already be read from the partial file.
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_EQ(readFile(out.partialPath()), "1 down 0 1 1\n") << "a run killed now keeps this";
    ASSERT_TRUE(out.commit(error)) << error;
    EXPECT_EQ(readFile(target), "1 down 0 1 1\n");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"s.rec"});
}

// An output clashes when it is the same file as an input, however it is spelled: relative, through
// "..", by a hard link or by a symbolic link. The answer names the input's role, and an empty
// string means there is no clash.
TEST(ProtectedFiles, AnInputIsKnownUnderEveryName) {
    TempDir dir;
    writeFile(dir / "s.rec", "input");
    writeFile(dir / "other.rec", "not an input");
    std::filesystem::create_directories(dir / "data");
    writeFile(dir / "data/keyvalue.sqlite", "db");
    // A hard link is an equal name for the same file, so no tidying of paths would reveal it; the
    // files themselves have to be compared.
    ASSERT_EQ(::link((dir / "s.rec").c_str(), (dir / "hard.rec").c_str()), 0);
    std::filesystem::create_symlink(dir / "s.rec", dir / "soft.rec");
    std::filesystem::create_directory_symlink(dir / "data", dir / "data-link");

    engine::ProtectedFiles inputs;
    inputs.add(dir / "s.rec", "the --replay file");
    // One call covers three names: the database and the -wal and -shm files beside it. It is no
    // prefix match, since "keyvalue.sqlite.json" stays free.
    inputs.addStore(dir / "data/keyvalue.sqlite");
    const std::string cwd = std::filesystem::current_path().string();
    // The relative names in the table are resolved against the working directory. It belongs to
    // the whole process, so the earlier one is saved first and restored at the end.
    std::filesystem::current_path(dir.path());
    struct Case {
        std::string output;
        const char* clash;  // nullptr: may be written
    };
    const Case cases[] = {
        {"s.rec", "the --replay file"},
        {"./s.rec", "the --replay file"},
        {dir / "data/../s.rec", "the --replay file"},
        {"hard.rec", "the --replay file"},
        {"soft.rec", "the --replay file"},
        {"data/keyvalue.sqlite", "the store's database"},
        // The log files need not exist yet: the store makes them when it writes.
        {"data/keyvalue.sqlite-wal", "the store's wal file"},
        {"data-link/keyvalue.sqlite-shm", "the store's shm file"},
        {"other.rec", nullptr},
        {"new.rec", nullptr},
        {"data/keyvalue.sqlite.json", nullptr},
    };
    for (const auto& c : cases) {
        // The -wal and -shm files are not on disk, so there is no file to compare. For the name
        // that goes through data-link, the folder has to be resolved to the real data directory
        // first.
        std::string why = inputs.conflict(c.output);
        // These are EXPECTs, not ASSERTs, so a mismatch does not leave the test before the working
        // directory is restored.
        if (c.clash)
            EXPECT_NE(why.find(c.clash), std::string::npos) << c.output << ": " << why;
        else
            EXPECT_EQ(why, "") << c.output;
    }
    std::filesystem::current_path(cwd);
}

TEST(NumberText, ReadsOnlyPlainDecimalsInRange) {
    struct IntCase {
        const char* text;
        engine::NumberStatus status;
        long long value;
    };
    using S = engine::NumberStatus;
    // Both ends of the range count as inside: 1000 passes and 1001 does not. Form is judged before
    // size, so twenty nines are out of range, but with an "x" after them they are not a number.
    for (const IntCase& c :
         {IntCase{"5", S::Ok, 5}, IntCase{"-7", S::Ok, -7}, IntCase{"1000", S::Ok, 1000},
          IntCase{" 5", S::NotANumber, 0}, IntCase{"5 ", S::NotANumber, 0}, IntCase{"+5", S::NotANumber, 0},
          IntCase{"0x10", S::NotANumber, 0}, IntCase{"1.5", S::NotANumber, 0}, IntCase{"", S::NotANumber, 0},
          IntCase{"1001", S::OutOfRange, 0}, IntCase{"-1001", S::OutOfRange, 0},
          IntCase{"99999999999999999999", S::OutOfRange, 0},
          IntCase{"99999999999999999999x", S::NotANumber, 0}}) {
        long long v = 0;
        EXPECT_EQ(engine::parseDecimalInteger(c.text, -1000, 1000, v), c.status) << "'" << c.text << "'";
        if (c.status == S::Ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    struct RealCase {
        const char* text;
        engine::NumberStatus status;
        double value;
    };
    // Reals take a leading "+", which integers refuse. Too small is no error: 1e-400 reads as 0.
    // Too large is one: 1e400 is out of range, while the word "inf" is no number at all.
    for (const RealCase& c :
         {RealCase{"2.5", S::Ok, 2.5}, RealCase{"+5", S::Ok, 5}, RealCase{".5", S::Ok, 0.5},
          RealCase{"5.", S::Ok, 5}, RealCase{"-1e3", S::Ok, -1000}, RealCase{"1e-320", S::Ok, 1e-320},
          RealCase{"1e-400", S::Ok, 0}, RealCase{"1e6", S::Ok, 1e6}, RealCase{"1000000.1", S::OutOfRange, 0},
          RealCase{"1e400", S::OutOfRange, 0}, RealCase{"inf", S::NotANumber, 0},
          RealCase{"nan", S::NotANumber, 0}, RealCase{"0x1p3", S::NotANumber, 0},
          RealCase{".", S::NotANumber, 0}, RealCase{"1e", S::NotANumber, 0}, RealCase{" 1", S::NotANumber, 0},
          RealCase{"1,5", S::NotANumber, 0}}) {
        // Starts at -1 so that the expected 0 for "1e-400" can only come from the parser having
        // stored it.
        double v = -1;
        EXPECT_EQ(engine::parseDecimalReal(c.text, 1e6, v), c.status) << "'" << c.text << "'";
        if (c.status == S::Ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    // Denormal floats are numbers too: what the recorder writes, the replay reads.
    float f = 0;
    // Far below the smallest normal float, about 1.2e-38. The C library may report ERANGE for such
    // values, so a parser that took this for failure would refuse them.
    ASSERT_EQ(engine::parseDecimalFloat("9.9999461e-41", 1e6f, f), S::Ok);
    EXPECT_EQ(f, 1e-40f);
}

TEST(NumberText, MessagesStayOnOneLineAndShort) {
    // Line breaks become a visible backslash and letter, and the tab its hex code, so a name with
    // control characters cannot split a log line.
    EXPECT_EQ(engine::oneLine("a\nb\rc\td"), "a\\nb\\rc\\x09d");
    // The limit counts the kept characters and the dots come on top, so 10 gives 13 in all. A text
    // within the limit comes back unchanged.
    EXPECT_EQ(engine::excerptForMessage(std::string(100, 'x'), 10), "xxxxxxxxxx...");
    EXPECT_EQ(engine::excerptForMessage("short"), "short");
}

}  // namespace
