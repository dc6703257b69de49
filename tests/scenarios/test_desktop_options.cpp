// The program's command line: every flag with a value takes it either after a space or
// after '=', and both spellings mean exactly the same; mistakes name the flag and its form.
#include <gtest/gtest.h>

#include "apps/desktop/DesktopOptions.h"

namespace {

using zm::desktop::DesktopOptions;
using zm::desktop::parseOptions;

// What a parse produced, as one comparable string.
std::string summary(const DesktopOptions& o) {
    // Joins the option fields into one string, so one string comparison covers them all and a
    // failure prints both sides. std::to_string writes a floating-point scale with six decimals,
    // so 0.5 appears as 0.500000 and smaller differences vanish. An option left out here is
    // invisible to the comparisons below.
    return std::to_string(o.headless) + "|" + std::to_string(o.frames) + "|" + o.dataDir + "|" + o.storeInit +
           "|" + o.script + "|" + o.screenshot + "|" + o.replay + "|" + o.record + "|" + o.offlineHost + "|" +
           std::to_string(o.fullscreen) + "|" + std::to_string(o.scale) + "|" + o.renderer;
}

TEST(DesktopOptionsTest, EveryValueFlagTakesBothForms) {
    struct Case {
        const char* flag;
        const char* value;
    };
    // Each value must differ from what a bare --headless run yields, or the last check in the loop
    // fails. "with=equals" becomes "--data-dir=with=equals" when joined, so only the first '=' may
    // split flag from value. "-" begins with a dash yet must be taken as a value in the spaced
    // form.
    const Case cases[] = {
        {"--frames", "12"},           {"--data-dir", "d"},        {"--store-init", "i.json"},
        {"--script", "s.txt"},        {"--script", "-"},          {"--screenshot", "a.png"},
        {"--replay", "in.rec"},       {"--record", "out.rec"},    {"--offline-host", "generous"},
        {"--offline-host", "stingy"}, {"--scale", "0.5"},         {"--data-dir", "with=equals"},
        {"--renderer", "gl"},         {"--renderer", "software"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.flag) + " " + c.value);
        auto spaced = parseOptions({"--headless", c.flag, c.value});
        auto joined = parseOptions({"--headless", std::string(c.flag) + "=" + c.value});
        // ASSERT ends the whole test here, so the cases after a failed parse are not tried.
        ASSERT_EQ(spaced.error, "");
        ASSERT_EQ(joined.error, "");
        EXPECT_EQ(summary(spaced.options), summary(joined.options));
        // Equality alone would also hold if both spellings dropped the value.
        EXPECT_NE(summary(spaced.options), summary(parseOptions({"--headless"}).options))
            << "the value was kept";
    }
    // The loop compares the spellings only with each other; these two pin the stored text itself,
    // such as "a=b" not cut to "a".
    EXPECT_EQ(parseOptions({"--headless", "--offline-host", "stingy"}).options.offlineHost, "stingy");
    EXPECT_EQ(parseOptions({"--headless", "--data-dir=a=b"}).options.dataDir, "a=b");
}

TEST(DesktopOptionsTest, MistakesNameTheFlagAndItsForm) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    const Case cases[] = {
        {{"--headless", "--data-dir"}, "--data-dir needs a value (--data-dir DIR or --data-dir=DIR)"},
        {{"--headless", "--data-dir="}, "--data-dir needs a value (--data-dir DIR or --data-dir=DIR)"},
        // The next word is a flag: the value was forgotten, not a file named "--headless".
        {{"--script", "--headless"}, "--script needs a value (--script FILE|- or --script=FILE|-)"},
        {{"--headless=yes"}, "--headless takes no value, got 'yes'"},
        {{"--offline-host=kind"}, "--offline-host needs generous or stingy, got 'kind'"},
        {{"--offline-host", "kind"}, "--offline-host needs generous or stingy, got 'kind'"},
        {{"--frames=-3"}, "--frames needs a whole number of frames from 0 to 1000000000, got '-3'"},
        {{"--scale", "100"}, "--scale needs a factor from 0.1 to 8"},
        {{"--renderer", "vulkan"}, "--renderer needs auto, gl or software, got 'vulkan'"},
        {{"--scirpt=s.txt"}, "unknown option '--scirpt' (see --help)"},
    };
    // rfind(text, 0) == 0 is a prefix match: a message may continue past the expected text but not
    // start differently. Input that parses without an error fails too, since an empty string has
    // no such prefix.
    for (const auto& c : cases) {
        std::string error = parseOptions(c.args).error;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.args[0] << ": " << error;
    }
}

TEST(DesktopOptionsTest, HelpShowsBothFormsAndWhatOfflineHostDoesHeadless) {
    std::string help = zm::desktop::usageText();
    EXPECT_NE(help.find("--offline-host generous|stingy"), std::string::npos) << help;
    EXPECT_NE(help.find("--data-dir DIR or --data-dir=DIR"), std::string::npos) << help;
    EXPECT_NE(help.find("with --headless it replaces the scripted host"), std::string::npos) << help;
    // The two leading spaces and the trailing one tie the match to a whole entry: "  --frames N "
    // would not match "--frames NUM". The documentation examples test searches the --help output
    // for flags in the same shape.
    for (const char* flag :
         {"--help", "--version", "--headless", "--frames N", "--data-dir DIR", "--store-init FILE",
          "--script FILE|-", "--screenshot FILE", "--record FILE", "--replay FILE", "--windowed",
          "--fullscreen", "--scale F", "--renderer auto|gl|software"})
        EXPECT_NE(help.find(std::string("  ") + flag + " "), std::string::npos) << flag;
}

}  // namespace
