// The host bridge against a real JVM. Java loads libzindlemark.so from a class loader of
// its own (as an app does), JNI_OnLoad installs the JNI backend, and every call goes
// through JNI to the Java stand-ins, which record it. The JVM runs with -Xcheck:jni and
// its messages are captured: a leaked local reference or a call made with an exception
// pending shows up there as a warning.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <jni.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

// Runs one JVM inside the test process and checks the bridge in both directions: native calls are
// compared with the text the Java side recorded, and reports from Java with the signals and log
// text the library then holds. jvm() starts the JVM on first use and keeps it for all tests. SetUp
// must find it started before a test body runs, and it empties the record and the captured JVM
// text so that a test sees just its own traffic. A typical test sets an answer, calls through the
// pointers in Library, and compares take() with the expected line. TearDown then searches the
// captured text.
extern char** environ;

namespace {

// --- the JVM, once per process ------------------------------------------------------------

// The JVM's threads may still print while the process exits, after static destructors
// have run: the capture therefore lives on the heap and is never freed.
struct JvmOutput {
    // The JVM may print from its own threads while a test reads, so text is touched only with this
    // mutex held.
    std::mutex mutex;
    std::string text;
};
// The static is a plain pointer, so nothing is destroyed at exit, and its first initialisation is
// thread-safe even if two threads print at once.
JvmOutput& output() {
    static JvmOutput* o = new JvmOutput;
    return *o;
}

// Has the signature the JNI "vfprintf" option asks for. The stream is ignored, so messages for
// stdout and stderr end up in one string, in the order they arrive.
jint JNICALL captureJvmOutput(FILE*, const char* format, va_list args) {
    char buf[2048];
    // vsnprintf returns the length of the whole message, as vfprintf would, while buf keeps at
    // most 2047 characters of it.
    int n = std::vsnprintf(buf, sizeof buf, format, args);
    std::lock_guard<std::mutex> lock(output().mutex);
    output().text += buf;
    return n;
}

// Returns a copy made under the lock, so the caller can search it while JVM threads go on
// appending.
std::string jvmOutput() {
    std::lock_guard<std::mutex> lock(output().mutex);
    return output().text;
}
void clearJvmOutput() {
    std::lock_guard<std::mutex> lock(output().mutex);
    output().text.clear();
}

// The library's exports and test hooks, found in the copy the JVM loaded.
struct Library {
    // Set by startJvm and not closed afterwards, so the function pointers below stay valid until
    // the process ends.
    void* handle = nullptr;
    // Takes the method name, the int arguments with their count, and an optional text argument
    // that may be null.
    int (*hostCall)(const char*, const int*, int, const char*) = nullptr;
    // Takes class, method, JNI signature, the int arguments with their count, and a place for the
    // int result. The tests expect it to return 0 and store 0 when the method cannot be reached.
    int (*callStatic)(const char*, const char*, const char*, const int*, int, int*) = nullptr;
    int (*backendIsJni)() = nullptr;
    void (*setHelperClass)(const char*) = nullptr;
    void (*getState)(int*, int*, int*) = nullptr;
    void (*setState)(int, int, int) = nullptr;
    void (*captureLog)(int) = nullptr;
    const char* (*logText)() = nullptr;

    // F is deduced from the member passed in, so the cast always matches the pointer's declared
    // type. A missing export is a non-fatal failure: the pointer stays null and the remaining
    // lookups still run, so one run lists all missing names.
    template <class F>
    void find(F& fn, const char* name) {
        fn = reinterpret_cast<F>(dlsym(handle, name));
        if (!fn) ADD_FAILURE() << "libzindlemark.so does not export " << name;
    }
    // For exports whose type is written at the place of use. The result is null for a name the
    // library does not export.
    void* symbol(const char* name) const { return dlsym(handle, name); }
};

struct Jvm {
    JavaVM* vm = nullptr;
    // Belongs to the thread that created the JVM. A JNIEnv is valid on its own thread only, so
    // worker threads have to get theirs from vm.
    JNIEnv* env = nullptr;
    jclass boot = nullptr;   // global
    jclass calls = nullptr;  // global, from the host's loader
    Library lib;
    // Empty after a good start, otherwise the first step that failed. SetUp compares it with ""
    // before it uses anything else here.
    std::string error;
};

// Returns false and leaves error alone when nothing is pending. Otherwise the exception is printed
// and then cleared, because most JNI functions must not be called while one is pending.
bool failedWithException(JNIEnv* env, std::string& error, const char* what) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionDescribe();
    env->ExceptionClear();
    error = std::string(what) + " threw";
    return true;
}

// Each step relies on the ones before it, so the first failure fills error and returns at once
// with the remaining fields still null.
Jvm startJvm() {
    Jvm j;
    // options[0] points into this string's buffer, so the string has to live until
    // JNI_CreateJavaVM has returned.
    std::string classPath = std::string("-Djava.class.path=") + ZM_JNI_BOOT_CLASSES;
    JavaVMOption options[3];
    options[0].optionString = const_cast<char*>(classPath.c_str());
    options[1].optionString = const_cast<char*>("-Xcheck:jni");
    // This option is a name with a function pointer in extraInfo. Without it the JVM would print
    // straight to the process's streams and TearDown would have nothing to search.
    options[2].optionString = const_cast<char*>("vfprintf");
    options[2].extraInfo = reinterpret_cast<void*>(&captureJvmOutput);
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = 3;
    args.options = options;
    // An option the JVM does not know makes the start fail, instead of letting the tests run
    // without the JNI checks they depend on.
    args.ignoreUnrecognized = JNI_FALSE;
    if (JNI_CreateJavaVM(&j.vm, reinterpret_cast<void**>(&j.env), &args) != JNI_OK) {
        j.error = "JNI_CreateJavaVM failed";
        return j;
    }
    JNIEnv* env = j.env;
    jclass boot = env->FindClass("zmtest/Boot");
    if (!boot) {
        failedWithException(env, j.error, "FindClass(zmtest/Boot)");
        return j;
    }
    // The local reference is good on this thread only, while the class is needed by all tests.
    // This code was not entered from Java, so no return to Java frees its local references, and
    // they are deleted by hand.
    j.boot = static_cast<jclass>(env->NewGlobalRef(boot));
    env->DeleteLocalRef(boot);

    jmethodID load = env->GetStaticMethodID(j.boot, "load", "(Ljava/lang/String;Ljava/lang/String;)V");
    jstring dir = env->NewStringUTF(ZM_JNI_HOST_CLASSES);
    jstring lib = env->NewStringUTF(ZM_NATIVE_LIBRARY);
    env->CallStaticVoidMethod(j.boot, load, dir, lib);
    env->DeleteLocalRef(dir);
    env->DeleteLocalRef(lib);
    if (failedWithException(env, j.error, "Boot.load")) return j;

    // FindClass, called with no Java method on the stack, asks the system class loader, whose
    // class path holds just the boot classes. The recording class therefore has to come from Boot.
    jmethodID hostClass =
        env->GetStaticMethodID(j.boot, "hostClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    // The name has dots because it is a string for Java code; FindClass above takes slashes.
    jstring name = env->NewStringUTF("zmtest.Calls");
    jobject calls = env->CallStaticObjectMethod(j.boot, hostClass, name);
    env->DeleteLocalRef(name);
    if (failedWithException(env, j.error, "Boot.hostClass")) return j;
    j.calls = static_cast<jclass>(env->NewGlobalRef(calls));
    env->DeleteLocalRef(calls);

    // The copy Java loaded; RTLD_NOLOAD makes sure we never load a second one.
    j.lib.handle = dlopen(ZM_NATIVE_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
    // With RTLD_NOLOAD a null handle means that no library with this path is resident, and dlerror
    // gives the reason.
    if (!j.lib.handle) {
        j.error = std::string("the library is not loaded: ") + dlerror();
        return j;
    }
    // These lookups run inside the first test's SetUp, so a missing export is reported as a
    // failure of that test.
    j.lib.find(j.lib.hostCall, "zm_test_host_call");
    j.lib.find(j.lib.callStatic, "zm_test_call_static");
    j.lib.find(j.lib.backendIsJni, "zm_test_backend_is_jni");
    j.lib.find(j.lib.setHelperClass, "zm_test_set_engine_helper_class");
    j.lib.find(j.lib.getState, "zm_test_get_host_state");
    j.lib.find(j.lib.setState, "zm_test_set_host_state");
    j.lib.find(j.lib.captureLog, "zm_test_capture_log");
    j.lib.find(j.lib.logText, "zm_test_log_text");
    return j;
}

// The static runs startJvm once, and a failed start is kept as well: later tests see the same
// error and do not try to create a second JVM.
Jvm& jvm() {
    static Jvm j = startJvm();
    return j;
}

// --- the test's view of the Java side ------------------------------------------------------

class JniHostTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running. The error text is checked first
    // because env is null when the JVM did not start.
    void SetUp() override {
        ASSERT_EQ(jvm().error, "");
        ASSERT_NE(jvm().lib.hostCall, nullptr);
        env = jvm().env;
        lib = &jvm().lib;
        // take itself goes through JNI, so it runs before the captured text is cleared.
        take();  // forget what earlier tests left
        clearJvmOutput();
    }
    // The checker's messages carry the word WARNING. A test that provokes one on purpose has to
    // clear the text before it ends.
    void TearDown() override {
        // Whatever the library did, JNI's own checks had nothing to say about it.
        EXPECT_EQ(jvmOutput().find("WARNING"), std::string::npos) << jvmOutput();
        EXPECT_FALSE(env->ExceptionCheck());
    }

    // A failed lookup returns null and leaves a NoSuchMethodError pending, which is cleared here
    // so that the test's later JNI calls are still allowed.
    jmethodID callsMethod(const char* name, const char* sig) {
        jmethodID m = env->GetStaticMethodID(jvm().calls, name, sig);
        if (!m) {
            env->ExceptionClear();
            ADD_FAILURE() << "no zmtest.Calls." << name;
        }
        return m;
    }
    // Turns an exception from a helper's own call into a test failure and clears it, so it cannot
    // be mistaken for one the library left behind.
    void checkNoException(const char* what) {
        if (env->ExceptionCheck()) {
            env->ExceptionDescribe();
            env->ExceptionClear();
            ADD_FAILURE() << what << " threw";
        }
    }
    // The calls Java recorded since the last take, one per line, as UTF-16.
    std::u16string take16() {
        auto s = static_cast<jstring>(
            env->CallStaticObjectMethod(jvm().calls, callsMethod("take", "()Ljava/lang/String;")));
        checkNoException("Calls.take");
        if (!s) return {};
        // The characters need not end in a zero, so the length is asked for separately. UTF-16 is
        // read because JNI's UTF-8 form encodes characters beyond U+FFFF differently from standard
        // UTF-8.
        const jchar* chars = env->GetStringChars(s, nullptr);
        // The copy has to be made before the release, after which chars is no longer valid.
        std::u16string out(reinterpret_cast<const char16_t*>(chars),
                           static_cast<size_t>(env->GetStringLength(s)));
        env->ReleaseStringChars(s, chars);
        env->DeleteLocalRef(s);
        return out;
    }
    std::string take() {
        std::string out;
        for (char16_t c : take16()) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
        return out;
    }
    int count() {
        int n = env->CallStaticIntMethod(jvm().calls, callsMethod("count", "()I"));
        checkNoException("Calls.count");
        return n;
    }
    // Chooses the int the named Java method returns. Tests that check an answer set it first and
    // do not count on what an earlier test left.
    void setAnswer(const char* method, int value) {
        jstring m = env->NewStringUTF(method);
        env->CallStaticVoidMethod(jvm().calls, callsMethod("setAnswer", "(Ljava/lang/String;I)V"), m, value);
        env->DeleteLocalRef(m);
        checkNoException("Calls.setAnswer");
    }
    // Makes the named Java method throw, or stop throwing. A test that switches this on has to
    // switch it off again, since the JVM and its classes are shared with later tests.
    void setThrows(const char* method, bool on) {
        jstring m = env->NewStringUTF(method);
        env->CallStaticVoidMethod(jvm().calls, callsMethod("setThrows", "(Ljava/lang/String;Z)V"), m,
                                  on ? JNI_TRUE : JNI_FALSE);
        env->DeleteLocalRef(m);
        checkNoException("Calls.setThrows");
    }
    // The app reporting a result through PlayHelper.onGameCall.
    void report(int code, int value) {
        env->CallStaticVoidMethod(jvm().calls, callsMethod("report", "(II)V"), code, value);
        checkNoException("Calls.report");
    }
    int liveThreads() {
        int n =
            env->CallStaticIntMethod(jvm().boot, env->GetStaticMethodID(jvm().boot, "liveThreads", "()I"));
        checkNoException("Boot.liveThreads");
        return n;
    }
    // Does not touch the fixture's env, so worker threads may call it too. The helpers above use
    // env and belong on the test's own thread. An empty list is passed on with count 0.
    int hostCall(const char* method, std::vector<int> args = {}, const char* text = nullptr) {
        return lib->hostCall(method, args.data(), static_cast<int>(args.size()), text);
    }

    JNIEnv* env = nullptr;
    Library* lib = nullptr;
};

TEST_F(JniHostTest, LoadingTheLibraryInstallsTheJniHost) {
    EXPECT_EQ(lib->backendIsJni(), 1);
}

// What the program prints for the flag, through a pipe (no shell); "" when it fails.
std::string programOutput(const char* flag1, const char* flag2 = nullptr) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    // Without a second flag its null already ends the list, so the program sees one argument and
    // the last entry is not read.
    char* argv[] = {const_cast<char*>(ZM_ZINDLEMARK_BIN), const_cast<char*>(flag1), const_cast<char*>(flag2),
                    nullptr};
    pid_t pid = -1;
    // posix_spawn returns an error number, with 0 for success, and pid is meaningful only after a
    // 0.
    int rc = posix_spawn(&pid, ZM_ZINDLEMARK_BIN, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must go before the loop: while it is open, read would
    // never report the end of the output.
    close(fds[1]);
    std::string out;
    char buf[256];
    // Reading to the end comes before waitpid, so a program that prints more than the pipe holds
    // cannot block while the parent waits for it. After a failed spawn the loop is not entered.
    for (ssize_t n; rc == 0 && (n = read(fds[0], buf, sizeof buf)) > 0;)
        out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    // The order matters: without a spawned child there is no pid to wait for, and status has a
    // meaning only once waitpid has returned that pid. A death by signal counts as a failure too.
    if (rc != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    return out;
}

TEST_F(JniHostTest, TheLibraryAJvmLoadsHasTheVersionTheProgramPrints) {
    auto version = reinterpret_cast<const char* (*)()>(lib->symbol("ZindlemarkVersion"));
    auto commit = reinterpret_cast<const char* (*)()>(lib->symbol("ZindlemarkBuildCommit"));
    ASSERT_NE(version, nullptr);
    ASSERT_NE(commit, nullptr);
    EXPECT_STREQ(version(), ZM_PROJECT_VERSION);
    // A checkout's commit is 12 hex digits, "-dirty" when built with local changes.
    std::string c = commit();
    if (!c.empty()) {
        EXPECT_TRUE(std::regex_match(c, std::regex("[0-9a-f]{12}(-dirty)?"))) << c;
    }
    // With version 1.2 and commit 0123456789ab this is "zindlemark 1.2 (commit 0123456789ab)" and
    // a newline; with an empty commit the bracket is left out.
    std::string line =
        std::string("zindlemark ") + version() + (c.empty() ? "" : " (commit " + c + ")") + "\n";
    EXPECT_EQ(programOutput("--version"), line);
    EXPECT_EQ(programOutput("--headless", "--version"), line);
}

TEST_F(JniHostTest, EveryHostCallReachesItsJavaMethodWithItsArguments) {
    // recorded is the full line Java writes for the call, and returnsInt marks the methods whose
    // answer is compared as well.
    struct Case {
        const char* method;
        std::vector<int> args;
        const char* recorded;
        bool returnsInt;
    };
    const Case cases[] = {
        {"GoogleExitGame", {}, "ZindlemarkNew.GoogleExitGame()", false},
        {"GoogleLike", {}, "ZindlemarkNew.GoogleLike()", false},
        {"GoogleShare", {}, "ZindlemarkNew.GoogleShare()", false},
        {"GoogleClickIcon", {}, "ZindlemarkNew.GoogleClickIcon()", false},
        {"GoogleLogin", {}, "ZindlemarkNew.GoogleLogin()", false},
        {"GoogleHideIcon", {}, "ZindlemarkNew.GoogleHideIcon()", false},
        {"GoogleLB", {}, "ZindlemarkNew.GoogleLB()", false},
        {"GoogleUploadLB", {5120, 1}, "ZindlemarkNew.GoogleUploadLB(5120,1)", false},
        {"GoogleShowInterstitial2", {1, 2, 1}, "ZindlemarkNew.GoogleShowInterstitial2(1,2,1)", false},
        {"GoogleHasNative", {}, "ZindlemarkNew.GoogleHasNative()", true},
        {"GoogleShowNative", {460, 330, 240, 290}, "ZindlemarkNew.GoogleShowNative(460,330,240,290)", false},
        {"GoogleRemoveBanner", {}, "ZindlemarkNew.GoogleRemoveBanner()", false},
        {"GoogleHideNative", {}, "ZindlemarkNew.GoogleHideNative()", false},
        {"GoogleShowBanner", {0}, "ZindlemarkNew.GoogleShowBanner(0)", false},
        {"GetGiftADStatus", {}, "ZindlemarkNew.GetGiftADStatus()", true},
        {"PlayGiftAD", {}, "ZindlemarkNew.PlayGiftAD()", false},
        {"GetVideoADStatus", {}, "ZindlemarkNew.GetVideoADStatus()", true},
        {"PlayVideoAD", {}, "ZindlemarkNew.PlayVideoAD()", false},
        {"GetVideoADPlayStatus", {}, "ZindlemarkNew.GetVideoADPlayStatus()", true},
    };
    // Raised before each use, so the four int methods return -2, -1, 0 and 1 in table order.
    // Different values show that an answer belongs to its own call, and that negative ones come
    // through.
    int answer = -3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        if (c.returnsInt) setAnswer(c.method, ++answer);
        int got = hostCall(c.method, c.args);
        // The whole record is compared, so a second, unwanted call would fail here just as a
        // missing one would.
        EXPECT_EQ(take(), c.recorded);
        if (c.returnsInt) {
            EXPECT_EQ(got, answer);
        }
        EXPECT_FALSE(env->ExceptionCheck());
    }
}

TEST_F(JniHostTest, ExportedFunctionsReachTheAdPluginAndTheEngineHelper) {
    // The spelling is part of the interface: the same string finds the export and names the
    // expected Java method.
    const char* voids[] = {"ShowAds",        "HideAds",      "ShowMoreAds",
                           "onBackPressed",  "AddAchivment", "PlayerRequestSignIn",
                           "showAchieveMent"};
    for (const char* name : voids) {
        SCOPED_TRACE(name);
        auto fn = reinterpret_cast<void (*)()>(lib->symbol(name));
        ASSERT_NE(fn, nullptr);
        fn();
        EXPECT_EQ(take(), std::string("AdPluginJni.") + name + "()");
    }
    for (const char* name : {"HandleGooglePlayMessage", "HandleAdsMessage"}) {
        SCOPED_TRACE(name);
        auto fn = reinterpret_cast<int (*)(int, int, int)>(lib->symbol(name));
        ASSERT_NE(fn, nullptr);
        setAnswer(name, 77);
        EXPECT_EQ(fn(3, -1, 9), 77);
        EXPECT_EQ(take(), std::string("AdPluginJni.") + name + "(3,-1,9)");
    }

    auto copy = reinterpret_cast<void (*)(const char*)>(lib->symbol("CopyGameScreenPicJNI"));
    ASSERT_NE(copy, nullptr);
    copy("/sdcard/Zindlemark/shot.png");
    EXPECT_EQ(take(), "EngineHelper.CopyGameScreenPic(/sdcard/Zindlemark/shot.png)");
    // Characters beyond the basic plane reach Java whole; a byte that is no UTF-8 becomes
    // the replacement mark instead of garbling the string.
    copy("/sdcard/caf\xc3\xa9 \xf0\x9f\x8d\x89 \xff.png");
    // take would flatten these characters to '?'. The bytes C3 A9 are U+00E9, F0 9F 8D 89 are
    // U+1F349, which Java holds as the pair D83C DF49, and the lone FF becomes U+FFFD.
    EXPECT_EQ(take16(), u"EngineHelper.CopyGameScreenPic(/sdcard/caf\u00e9 \U0001F349 \uFFFD.png)");
}

TEST_F(JniHostTest, MissingClassesAndMethodsAreSkippedWithNothingPending) {
    struct Case {
        const char* cls;
        const char* method;
        const char* signature;
        std::vector<int> args;
    };
    const Case cases[] = {
        {"com/quorvane/zindlemark/ZindlemarkNew", "GoogleNoSuchMethod", "()I", {}},
        {"com/quorvane/zindlemark/ZindlemarkNew", "GetVideoADStatus", "(I)I", {1}},  // wrong signature
        {"com/quibo/ad/AdPluginJni", "ShowAds", "()I", {}},                          // wrong return type
        {"com/nowhere/Nothing", "GetVideoADStatus", "()I", {}},
    };
    // With the real method answering 1, the zeros expected below cannot come from a call that got
    // through after all.
    setAnswer("GetVideoADStatus", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + "." + c.method + c.signature);
        // Starts at a value no row expects, which shows that a failed call writes 0 and does not
        // leave the variable as it was.
        int result = 42;
        EXPECT_EQ(lib->callStatic(c.cls, c.method, c.signature, c.args.data(),
                                  static_cast<int>(c.args.size()), &result),
                  0);
        EXPECT_EQ(result, 0);
        EXPECT_FALSE(env->ExceptionCheck());
        EXPECT_EQ(take(), "");
        // The next call finds everything in order.
        EXPECT_EQ(hostCall("GetVideoADStatus"), 1);
        EXPECT_EQ(take(), "ZindlemarkNew.GetVideoADStatus()");
    }

    // The class name is state inside the library and outlives this test, so it has to be put back
    // before the next one.
    lib->setHelperClass("com/nowhere/Helper");
    reinterpret_cast<void (*)(const char*)>(lib->symbol("CopyGameScreenPicJNI"))("/sdcard/x.png");
    lib->setHelperClass("");  // back to the default
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(take(), "");
}

TEST_F(JniHostTest, AnExceptionFromTheHostIsClearedAndAnIntCallGivesZero) {
    setAnswer("GetVideoADStatus", 1);
    setThrows("GetVideoADStatus", true);
    setThrows("GoogleLB", true);
    EXPECT_EQ(hostCall("GetVideoADStatus"), 0);
    EXPECT_FALSE(env->ExceptionCheck());
    hostCall("GoogleLB");
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(take(), "ZindlemarkNew.GetVideoADStatus()\nZindlemarkNew.GoogleLB()");  // they were reached
    setThrows("GetVideoADStatus", false);
    setThrows("GoogleLB", false);
    // The answer set at the start still holds once the throwing is switched off, so the earlier 0
    // came from the exception.
    EXPECT_EQ(hostCall("GetVideoADStatus"), 1);
}

TEST_F(JniHostTest, OnGameCallFromJavaSetsTheHostSignalsAndLogs) {
    struct Case {
        int code, value;
        // The signals expected afterwards, including those that must not move. From the start 1,
        // 0, 1 the report (0, 2) gives 2, 0, 1 and (4, 9) gives 1, 9, 1.
        int signIn, reward, relife;
        const char* log;
    };
    // Before each report: signed out (1), no reward (0), a revive allowed (1).
    const Case cases[] = {
        {0, 0, 0, 0, 1, "----------Java_com_PlayHelper_onGameCall====0--------\n"},
        {0, 2, 2, 0, 1, "----------Java_com_PlayHelper_onGameCall====0--------\n"},
        {4, 9, 1, 9, 1, "----------Java_com_PlayHelper_onGameCall====4--------\n"},
        {1, 0, 1, -1, 1, "----------Java_com_PlayHelper_onGameCall====1--------\n"},
        {-2, 1, 1, 0, 1,
         "----------Java_com_PlayHelper_onGameCall====-2--------\n----------onGameCall====1--------\n"},
        {-1, 0, 1, 0, 0,
         "----------Java_com_PlayHelper_onGameCall====-1--------\n----------onGameCall====0--------\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code) + " value " + std::to_string(c.value));
        // Set again for each row, so that no row depends on the one before it.
        lib->setState(1, 0, 1);
        lib->captureLog(1);
        report(c.code, c.value);
        // Copied into a string before capturing is switched off, because the pointer refers to the
        // library's own text.
        std::string log = lib->logText();
        lib->captureLog(0);
        // No row expects -9, so a signal that getState failed to write would show.
        int signIn = -9, reward = -9, relife = -9;
        lib->getState(&signIn, &reward, &relife);
        EXPECT_EQ(signIn, c.signIn);
        EXPECT_EQ(reward, c.reward);
        EXPECT_EQ(relife, c.relife);
        EXPECT_EQ(log, c.log);
    }
}

TEST_F(JniHostTest, AThreadOfOurOwnIsAttachedForItsCallsAndDetachedWhenItEnds) {
    setAnswer("GetGiftADStatus", 1);
    int before = liveThreads();
    int answer = -1;
    std::thread worker([&] {
        answer = hostCall("GetGiftADStatus");
        hostCall("GoogleUploadLB", {8, 0});
    });
    // join returns after the thread has ended, its exit cleanup included, so answer can be read
    // without a lock and the thread count below no longer has to allow for the worker.
    worker.join();
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(take(), "ZindlemarkNew.GetGiftADStatus()\nZindlemarkNew.GoogleUploadLB(8,0)");
    EXPECT_EQ(liveThreads(), before);
}

// A native thread that made one host call and lives on must not hold the JVM's shutdown:
// it is attached as a daemon.
TEST_F(JniHostTest, AThreadWeAttachIsADaemon) {
    bool attached = false, daemon = false;
    std::thread worker([&] {
        hostCall("GoogleLB");
        // GetEnv does not attach a thread, it only reports one that is attached. JNI_OK therefore
        // shows that the host call left this thread attached.
        JNIEnv* own = nullptr;
        attached = jvm().vm->GetEnv(reinterpret_cast<void**>(&own), JNI_VERSION_1_6) == JNI_OK;
        if (!attached) return;
        jclass thread = own->FindClass("java/lang/Thread");
        jmethodID currentThread = own->GetStaticMethodID(thread, "currentThread", "()Ljava/lang/Thread;");
        jmethodID isDaemon = own->GetMethodID(thread, "isDaemon", "()Z");
        jobject current = own->CallStaticObjectMethod(thread, currentThread);
        // Leaving here keeps daemon false, so the expectation after the join fails and no
        // exception stays pending on the worker.
        if (own->ExceptionCheck()) return own->ExceptionClear();
        daemon = own->CallBooleanMethod(current, isDaemon);
        if (own->ExceptionCheck()) own->ExceptionClear();
        own->DeleteLocalRef(current);
        own->DeleteLocalRef(thread);
    });
    worker.join();
    EXPECT_TRUE(attached);
    EXPECT_TRUE(daemon);
    EXPECT_EQ(take(), "ZindlemarkNew.GoogleLB()");
}

// The caller's own pending exception is none of the host call's business: it is still
// pending, the very same object, when the call returns (and the call was made).
TEST_F(JniHostTest, AnExceptionTheCallerHadPendingIsKept) {
    setAnswer("GetVideoADStatus", 1);
    jclass runtime = env->FindClass("java/lang/IllegalStateException");
    ASSERT_EQ(env->ThrowNew(runtime, "the caller's"), 0);
    // Gives a reference to the exception without clearing it, so it is still pending when the host
    // call below starts.
    jthrowable mine = env->ExceptionOccurred();
    const int answer = lib->hostCall("GetVideoADStatus", nullptr, 0, nullptr);
    ASSERT_TRUE(env->ExceptionCheck()) << "the caller's exception was cleared";
    jthrowable after = env->ExceptionOccurred();
    // Cleared before the comparison, since IsSameObject is not among the JNI functions allowed
    // while an exception is pending.
    env->ExceptionClear();
    EXPECT_TRUE(env->IsSameObject(mine, after));
    env->DeleteLocalRef(after);
    env->DeleteLocalRef(mine);
    env->DeleteLocalRef(runtime);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(take(), "ZindlemarkNew.GetVideoADStatus()");
}

TEST_F(JniHostTest, TenThousandCallsInARowDoNotExhaustLocalReferences) {
    setAnswer("GetVideoADStatus", 1);
    int reached = 0, answered = 0;
    for (int i = 0; i < 10000; ++i) {
        // Each case gets 2500 of the 10000 rounds. Three of them reach Java, so reached ends at
        // 7500, and the answers of 1 add up to 2500. The fourth looks for a method that does not
        // exist and must not be counted.
        switch (i % 4) {
            case 0:
                hostCall("GoogleUploadLB", {i, 0});
                ++reached;
                break;
            case 1:
                answered += hostCall("GetVideoADStatus");
                ++reached;
                break;
            case 2:
                hostCall("CopyGameScreenPic", {}, "/sdcard/shot.png");
                ++reached;
                break;
            case 3: {
                int r = 0;
                lib->callStatic("com/quorvane/zindlemark/ZindlemarkNew", "GoogleNoSuchMethod", "()V", nullptr,
                                0, &r);
                break;
            }
        }
    }
    EXPECT_EQ(count(), reached);
    EXPECT_EQ(answered, 2500);
    // These words are part of the warning -Xcheck:jni prints when a thread holds more local
    // references than it has reserved room for.
    EXPECT_EQ(jvmOutput().find("JNI local refs"), std::string::npos) << jvmOutput();

    // The check above can see a leak: these refs, kept on purpose, show up at once.
    std::vector<jclass> leaked;
    // Each FindClass makes a new local reference, even for the same class.
    for (int i = 0; i < 64; ++i) leaked.push_back(env->FindClass("java/lang/String"));
    EXPECT_NE(jvmOutput().find("JNI local refs"), std::string::npos);
    for (jclass c : leaked) env->DeleteLocalRef(c);
    // The warning provoked above would otherwise fail this test in TearDown.
    clearJvmOutput();
}

}  // namespace
