// The typed host calls and the exported functions, seen through the scripted host: each
// reaches the right class, method and signature with its arguments, answers come from the
// table, and whatever the host lacks is skipped with an int answer of 0.
#include <functional>
#include <string>
#include <vector>

#include "game/host/ScriptedHost.h"
#include "test_host_support.h"

extern "C" {
// Sends every typed call and exported function through the host bridge and compares what arrives
// with what was expected. Most tests install a scripted host, set its answers, make calls and then
// read the list of recorded calls, which holds class, method, signature, arguments and result.
// That list grows until clearCalls empties it, so tests that look at entries by index clear it
// between rounds. The last test uses a backend of its own to check how long a replaced host lives.
void ShowAds();
void HideAds();
void ShowMoreAds();
void onBackPressed();
void AddAchivment();
void PlayerRequestSignIn();
void showAchieveMent();
int HandleGooglePlayMessage(int, int, int);
int HandleAdsMessage(int, int, int);
void CopyGameScreenPicJNI(const char*);
}

namespace {

namespace h = zm::host;
using hosttest::HostFixture;

// One row of the table: what the host should record, and a callable that makes the typed call. The
// callable always returns an int, so that one loop can run void and int calls alike.
struct CallCase {
    const char* method;
    const char* signature;
    std::vector<h::HostArg> args;
    std::function<int()> call;  // returns the typed call's answer (0 for void calls)
    bool returnsInt;
};

std::vector<CallCase> hostClassCases() {
    // Wraps a void call so that it returns 0 and fits the table's callable. The inner lambda
    // copies f, because the parameter is gone by the time the row is run.
    auto v = [](std::function<void()> f) {
        return [f] {
            f();
            return 0;
        };
    };
    // Calls with arguments get them from a small lambda, and the same values stand in the expected
    // list. GoogleShowNative uses four different numbers, so any two in the wrong order would
    // show. Calls that return an int go in unwrapped, as their answer is compared.
    return {
        {"GoogleExitGame", "()V", {}, v(h::GoogleExitGame), false},
        {"GoogleLike", "()V", {}, v(h::GoogleLike), false},
        {"GoogleShare", "()V", {}, v(h::GoogleShare), false},
        {"GoogleClickIcon", "()V", {}, v(h::GoogleClickIcon), false},
        {"GoogleLogin", "()V", {}, v(h::GoogleLogin), false},
        {"GoogleHideIcon", "()V", {}, v(h::GoogleHideIcon), false},
        {"GoogleLB", "()V", {}, v(h::GoogleLB), false},
        {"GoogleUploadLB", "(II)V", {41, 1}, v([] { h::GoogleUploadLB(41, 1); }), false},
        {"GoogleShowInterstitial2",
         "(III)V",
         {1, 2, 1},
         v([] { h::GoogleShowInterstitial2(1, 2, 1); }),
         false},
        {"GoogleHasNative", "()I", {}, h::GoogleHasNative, true},
        {"GoogleShowNative",
         "(IIII)V",
         {460, 330, 240, 290},
         v([] { h::GoogleShowNative(460, 330, 240, 290); }),
         false},
        {"GoogleRemoveBanner", "()V", {}, v(h::GoogleRemoveBanner), false},
        {"GoogleHideNative", "()V", {}, v(h::GoogleHideNative), false},
        {"GoogleShowBanner", "(I)V", {0}, v([] { h::GoogleShowBanner(0); }), false},
        {"GetGiftADStatus", "()I", {}, h::GetGiftADStatus, true},
        {"PlayGiftAD", "()V", {}, v(h::PlayGiftAD), false},
        {"GetVideoADStatus", "()I", {}, h::GetVideoADStatus, true},
        {"PlayVideoAD", "()V", {}, v(h::PlayVideoAD), false},
        {"GetVideoADPlayStatus", "()I", {}, h::GetVideoADPlayStatus, true},
    };
}

using HostBridgeTest = HostFixture;

TEST_F(HostBridgeTest, EveryTypedCallReachesItsMethodWithItsArguments) {
    h::ScriptedHost* host = h::installScriptedHost();
    // The answer rises before each use, so the first row gets 101 and the next 102. An answer left
    // over from an earlier row can never match.
    int answer = 100;
    for (const CallCase& c : hostClassCases()) {
        SCOPED_TRACE(c.method);
        // Empties the record, so that the single entry checked below belongs to this row.
        host->clearCalls();
        host->setAnswer(c.method, ++answer);
        int got = c.call();
        ASSERT_EQ(host->calls().size(), 1u);
        const h::HostCall& rec = host->calls()[0];
        EXPECT_EQ(rec.className, h::kHostClass);
        EXPECT_EQ(rec.method, c.method);
        EXPECT_EQ(rec.signature, c.signature);
        EXPECT_EQ(rec.args, c.args);
        EXPECT_FALSE(rec.missing);
        if (c.returnsInt) {
            EXPECT_EQ(got, answer);
            EXPECT_EQ(rec.result, answer);
        } else {
            // An answer was set for the void methods too, yet their record must have no result:
            // the signature decides, not the table of answers.
            EXPECT_FALSE(rec.result.has_value());
        }
    }
}

TEST_F(HostBridgeTest, IntMethodsAnswerZeroUntilTold) {
    h::ScriptedHost* host = h::installScriptedHost();
    EXPECT_EQ(h::GetVideoADStatus(), 0);
    EXPECT_EQ(h::GoogleHasNative(), 0);
    host->setAnswer("GetVideoADStatus", 1);
    EXPECT_EQ(h::GetVideoADStatus(), 1);
    EXPECT_EQ(h::GetVideoADStatus(), 1);  // a standing answer stays
}

TEST_F(HostBridgeTest, OneTimeAnswersComeFirstInOrder) {
    h::ScriptedHost* host = h::installScriptedHost();
    host->setAnswer("GetVideoADPlayStatus", 0);
    host->pushAnswer("GetVideoADPlayStatus", 0);
    host->pushAnswer("GetVideoADPlayStatus", 1);
    // The two pushed answers, 0 and 1, are used first; the third and fourth calls fall back to the
    // standing 0. The 1 in second place shows that the pushed answers came before the standing one
    // and in order.
    std::vector<int> got;
    for (int i = 0; i < 4; ++i) got.push_back(h::GetVideoADPlayStatus());
    EXPECT_EQ(got, (std::vector<int>{0, 1, 0, 0}));
}

TEST_F(HostBridgeTest, MissingMethodIsSkippedAndAnIntCallGivesZero) {
    h::ScriptedHost* host = h::installScriptedHost();
    host->setAnswer("GetVideoADStatus", 1);
    // Being missing outweighs the answer set just before: the call gives 0 and not 1.
    host->setMissing("GetVideoADStatus");
    host->setMissing("GoogleLB");
    EXPECT_EQ(h::GetVideoADStatus(), 0);
    h::GoogleLB();
    // Starts at 99 to show that a skipped call writes 0 into the result and does not leave it
    // alone.
    int result = 99;
    EXPECT_FALSE(h::callHost(h::kHostClass, "GetVideoADStatus", "()I", {}, &result));
    EXPECT_EQ(result, 0);
    // Skipped calls are recorded too: two typed ones and the direct one make three.
    ASSERT_EQ(host->calls().size(), 3u);
    EXPECT_TRUE(host->calls()[0].missing);
    EXPECT_EQ(host->calls()[0].result, 0);
    EXPECT_TRUE(host->calls()[1].missing);

    // The answer of 1 outlived the time the method was missing, so it need not be set again.
    host->setMissing("GetVideoADStatus", false);
    EXPECT_EQ(h::GetVideoADStatus(), 1);
}

TEST_F(HostBridgeTest, WithoutABackendEveryCallIsSkipped) {
    // No host is installed in this test. The 5 must turn into 0, so a caller that ignores the
    // returned false still reads a defined answer.
    int result = 5;
    EXPECT_FALSE(h::callHost(h::kHostClass, "GetGiftADStatus", "()I", {}, &result));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(h::GetGiftADStatus(), 0);
    h::GoogleLogin();  // nothing to reach, nothing breaks
}

TEST_F(HostBridgeTest, CallRecordsCarryTheFrameAndDumpAsJson) {
    h::ScriptedHost* host = h::installScriptedHost();
    host->setAnswer("GetGiftADStatus", 1);
    host->setMissing("GoogleHasNative");
    frames(3);
    h::GoogleUploadLB(12, 0);
    frames(2);
    h::GetGiftADStatus();
    h::GoogleHasNative();
    h::CopyGameScreenPic("/sdcard/shot.png");
    // The frame is the count at the moment of the call: 3 after the first run, and 3 + 2 = 5 for
    // the calls after the second.
    EXPECT_EQ(host->calls()[0].frame, 3u);
    EXPECT_EQ(host->calls()[1].frame, 5u);
    // The text is compared as a whole, so the order of the keys counts. A void call has a null
    // result, an int call has its number, and "missing" appears only on the call that was skipped.
    std::string expected =
        R"([{"frame":3,"class":"com/quorvane/zindlemark/ZindlemarkNew","method":"GoogleUploadLB",)"
        R"("signature":"(II)V","args":[12,0],"result":null},)"
        R"({"frame":5,"class":"com/quorvane/zindlemark/ZindlemarkNew","method":"GetGiftADStatus",)"
        R"("signature":"()I","args":[],"result":1},)"
        R"({"frame":5,"class":"com/quorvane/zindlemark/ZindlemarkNew","method":"GoogleHasNative",)"
        R"("signature":"()I","args":[],"result":0,"missing":true},)"
        R"({"frame":5,"class":"com/zindlemark/engine/EngineHelper","method":"CopyGameScreenPic",)"
        R"("signature":"(Ljava/lang/String;)V","args":["/sdcard/shot.png"],"result":null}])";
    EXPECT_EQ(host->callsJson().dump(), expected);
}

TEST_F(HostBridgeTest, ExportedFunctionsCallTheAdPluginAndTheEngineHelper) {
    h::ScriptedHost* host = h::installScriptedHost();
    // Pairs an exported function with the method name it should reach; these exports take nothing
    // and return nothing, so a plain function pointer will do.
    struct VoidExport {
        const char* method;
        void (*fn)();
    };
    const VoidExport voids[] = {{"ShowAds", ShowAds},
                                {"HideAds", HideAds},
                                {"ShowMoreAds", ShowMoreAds},
                                {"onBackPressed", onBackPressed},
                                {"AddAchivment", AddAchivment},
                                {"PlayerRequestSignIn", PlayerRequestSignIn},
                                {"showAchieveMent", showAchieveMent}};
    for (const VoidExport& e : voids) {
        SCOPED_TRACE(e.method);
        host->clearCalls();
        e.fn();
        ASSERT_EQ(host->calls().size(), 1u);
        EXPECT_EQ(host->calls()[0].className, h::kAdPluginClass);
        EXPECT_EQ(host->calls()[0].method, e.method);
        EXPECT_EQ(host->calls()[0].signature, "()V");
        EXPECT_TRUE(host->calls()[0].args.empty());
    }

    host->clearCalls();
    host->setAnswer("HandleGooglePlayMessage", 17);
    // A negative answer shows that the export passes the host's number on as it is.
    host->setAnswer("HandleAdsMessage", -4);
    EXPECT_EQ(HandleGooglePlayMessage(1, 2, 3), 17);
    EXPECT_EQ(HandleAdsMessage(7, 8, 9), -4);
    ASSERT_EQ(host->calls().size(), 2u);
    EXPECT_EQ(host->calls()[0].signature, "(III)I");
    EXPECT_EQ(host->calls()[0].args, (std::vector<h::HostArg>{1, 2, 3}));
    EXPECT_EQ(host->calls()[1].className, h::kAdPluginClass);
    EXPECT_EQ(host->calls()[1].args, (std::vector<h::HostArg>{7, 8, 9}));

    host->clearCalls();
    CopyGameScreenPicJNI("/data/pic.png");
    // The new class name counts from the next call on. The first record keeps the default class
    // and the second has the new one.
    h::setEngineHelperClass("org/example/Helper");
    CopyGameScreenPicJNI("/data/pic2.png");
    CopyGameScreenPicJNI(nullptr);  // no path, no call
    ASSERT_EQ(host->calls().size(), 2u);
    EXPECT_EQ(host->calls()[0].className, h::kDefaultEngineHelperClass);
    EXPECT_EQ(host->calls()[0].args, (std::vector<h::HostArg>{std::string("/data/pic.png")}));
    EXPECT_EQ(host->calls()[1].className, "org/example/Helper");
    EXPECT_EQ(host->calls()[1].method, "CopyGameScreenPic");
    EXPECT_EQ(host->calls()[1].signature, "(Ljava/lang/String;)V");
}

// A host that hands over to another one from inside a call (as a host that switches
// itself off would) must not be freed while its call is still running.
class HandOverHost : public h::HostBackend {
public:
    bool callStatic(const char*, const char*, const char*, const std::vector<h::HostArg>&,
                    int* result) override {
        // Replaces the installed backend, which is this very object, while its method is still
        // running. Unless the bridge holds on to it until the call returns, the next lines would
        // write to freed memory.
        h::installScriptedHost()->setAnswer("GetVideoADStatus", 2);
        m_answer = 1;  // touches this object after the swap
        *result = m_answer;
        return true;
    }

private:
    // A member and not a local, so that writing it really uses the object's own memory after the
    // swap.
    int m_answer = 0;
};

TEST_F(HostBridgeTest, ABackendReplacedDuringItsOwnCallLivesUntilTheCallEnds) {
    h::installBackend(std::make_unique<HandOverHost>());
    // The running call still gets its 1 from the old backend; the next call goes to the scripted
    // host and gets 2.
    EXPECT_EQ(h::GetVideoADStatus(), 1);
    ASSERT_NE(h::scriptedHost(), nullptr);
    EXPECT_EQ(h::GetVideoADStatus(), 2);
}

}  // namespace
