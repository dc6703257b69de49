// The property-list reader against files written by Python's own plistlib, and against
// truncated and malformed files.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/io/FileUtils.h"
#include "engine/io/PlistCache.h"
#include "engine/io/PlistReader.h"
#include "test_services_support.h"

using engine::PlistLookup;
using engine::PlistReader;
using engine::PlistValue;
using services_test::TempDir;

namespace {

// Writes each fixture as <name>.plist (plistlib, XML) and <name>.json: the same values
// with their plist types spelled out, for the test to rebuild and compare.
const char* kFixtureScript = R"PY(
import base64, datetime, json, plistlib, sys
out = sys.argv[1]

def tagged(v):
    if isinstance(v, bool): return {"t": "bool", "v": v}
    if isinstance(v, int): return {"t": "int", "v": v}
    if isinstance(v, float): return {"t": "real", "v": v}
    if isinstance(v, str): return {"t": "string", "v": v}
    if isinstance(v, bytes): return {"t": "data", "v": base64.b64encode(v).decode()}
    if isinstance(v, datetime.datetime): return {"t": "date", "v": v.strftime("%Y-%m-%dT%H:%M:%SZ")}
    if isinstance(v, list): return {"t": "array", "v": [tagged(x) for x in v]}
    if isinstance(v, dict): return {"t": "dict", "v": {k: tagged(x) for k, x in v.items()}}
    raise TypeError(type(v))

def level(i):
    cells = ",".join("%d,%d,%d,%d,%d" % (c, 60 * (c % 7) + 60, 700 - 60 * (c // 7), (c + i) % 6 + 1, c % 3)
                     for c in range(56))
    return [{"Moves": str(20 + i % 15), "LineData": cells, "NumOfTarget": "1,%d,2,%d" % (10 + i, 5),
             "Scores": "1000,2000,3000", "Bomb": str(i % 9)}]

fixtures = {
    "mixed": {
        "LevelDataList": [level(i) for i in range(3)],
        "nested": {"a": {"b": {"c": [1, [2, [3, []]], {}]}}},
        "unicode": "fraise \U0001F353 \u2014 \u82f9\u679c \u00f1 \u00e9t\u00e9",
        "\u043a\u043b\u044e\u0447": "\u0437\u043d\u0430\u0447\u0435\u043d\u0438\u0435",
        "int_max": 2147483647, "int_min": -2147483648,
        "int64_max": 9223372036854775807, "int64_min": -9223372036854775808,
        "zero": 0, "empty": "", "blank": "   ", "empty_array": [], "empty_dict": {},
        "real": 3.25, "tiny": 5e-324, "negative_real": -0.1, "huge": 1.7976931348623157e308,
        "yes": True, "no": False,
        "date": datetime.datetime(2026, 12, 22, 19, 30, 5),
        "data": bytes(range(256)) * 3,
        "markup": "<a href=\"x\">&amp; 'q'</a> ]]>",
        "lines": "first\nsecond\n\tthird",
        "key with spaces": "v",
    },
    "toplevel_array": ["a", 1, 2.5, True, [], {"k": []}, [[[]]]],
    "toplevel_string": "",
}
for name, value in fixtures.items():
    with open("%s/%s.plist" % (out, name), "wb") as f:
        plistlib.dump(value, f, fmt=plistlib.FMT_XML)
    with open("%s/%s.json" % (out, name), "w") as f:
        json.dump(tagged(value), f)
)PY";

// Rebuilds by recursion the tree the script's tagged() described. The tag carries the plist type,
// which JSON alone would lose: a date, a data block and a string are all JSON strings.
PlistValue fromTagged(const nlohmann::json& j) {
    const std::string t = j.at("t");
    const auto& v = j.at("v");
    if (t == "bool") return PlistValue::makeBool(v.get<bool>());
    if (t == "int") return PlistValue::makeInteger(v.get<int64_t>());
    // Python writes a float with enough digits to read back as the same double, so even 5e-324 and
    // 1.7976931348623157e308 can be compared exactly.
    if (t == "real") return PlistValue::makeReal(v.get<double>());
    if (t == "string") return PlistValue::makeString(v.get<std::string>());
    // The text stays base64, in one unbroken run. plistlib breaks the same data over indented
    // lines in the XML, so the two sides are equal only if that layout is not counted as part of
    // the value.
    if (t == "data") return PlistValue::makeData(v.get<std::string>());
    if (t == "date") return PlistValue::makeDate(v.get<std::string>());
    // Scalars have returned by now; arrays and dicts both gather their children here.
    std::vector<PlistValue> items;
    if (t == "array") {
        for (const auto& x : v) items.push_back(fromTagged(x));
        return PlistValue::makeArray(std::move(items));
    }
    // There is no check of the tag at this point: whatever is not named above is taken as a dict,
    // so a new type in tagged() needs its own branch before this.
    std::vector<std::string> keys;
    // nlohmann walks an object in byte order of its keys, and plistlib sorts dict keys by default.
    // Code point order and UTF-8 byte order agree, so the Cyrillic key falls in the same place on
    // both sides and the key lists can be compared in order.
    for (const auto& [k, x] : v.items()) {
        keys.push_back(k);
        items.push_back(fromTagged(x));
    }
    // The two lists run in parallel: keys[i] names items[i].
    return PlistValue::makeDict(std::move(keys), std::move(items));
}

// Points at the first difference, so a failure says where the trees part.
std::string firstDifference(const PlistValue& a, const PlistValue& b, const std::string& where) {
    // The type comes first, because the steps below read both values as the same kind. An empty
    // result means no difference.
    if (a.type() != b.type()) return where + ": " + a.typeName() + " vs " + b.typeName();
    if (a.isArray() || a.isDict()) {
        if (a.size() != b.size())
            return where + ": size " + std::to_string(a.size()) + " vs " + std::to_string(b.size());
        // Once the whole key lists are equal, index i means the same entry on both sides, and a's
        // key can name it for both.
        if (a.keys() != b.keys()) return where + ": keys differ";
        for (size_t i = 0; i < a.size(); ++i) {
            // The path grows by a key or an index at each level, as in
            // "mixed/LevelDataList/2/0/Moves".
            std::string sub = where + "/" + (a.isDict() ? a.keys()[i] : std::to_string(i));
            std::string d = firstDifference(a.items()[i], b.items()[i], sub);
            // Depth first: the first child that differs ends the walk, and its message goes up
            // unchanged.
            if (!d.empty()) return d;
        }
        return {};
    }
    // Only scalars get here. The verdict is the == operator's; the texts serve the message alone.
    return a == b ? std::string() : where + ": '" + a.asString() + "' vs '" + b.asString() + "'";
}

// Runs Python once for the whole suite instead of once per test. The tests share the directory, so
// they must only read from it.
class PlistFromPython : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir();
        services_test::writeFile(*dir_ / "make.py", kFixtureScript);
        // The directory is the script's sys.argv[1], where it puts each .plist and .json pair.
        // ASSERT_EQ may stand here because the function returns void.
        ASSERT_EQ(services_test::runProgram({"python3", *dir_ / "make.py", dir_->path()}), 0)
            << "python3 could not write the fixtures";
    }
    static void TearDownTestSuite() {
        delete dir_;
        // Leaves no dangling pointer behind once the suite is over.
        dir_ = nullptr;
    }
    static TempDir* dir_;
};
TempDir* PlistFromPython::dir_ = nullptr;

}  // namespace

TEST_F(PlistFromPython, ReadsTheSameValuesPythonWrote) {
    // These names must match the keys of `fixtures` in the script. The last one is an empty string
    // at the top level, which has to read as a value and not as an empty plist.
    for (const char* name : {"mixed", "toplevel_array", "toplevel_string"}) {
        SCOPED_TRACE(name);
        auto result = PlistReader::readFile(*dir_ / (std::string(name) + ".plist"));
        ASSERT_TRUE(result.ok()) << result.error;
        auto expected =
            fromTagged(nlohmann::json::parse(services_test::readFile(*dir_ / (std::string(name) + ".json"))));
        EXPECT_EQ(firstDifference(result.value, expected, name), "");
        // Checked besides the walk above, so that == on whole trees is tested too and not only on
        // the scalars the walk hands it.
        EXPECT_TRUE(result.value == expected);
    }
}

TEST_F(PlistFromPython, LevelEntriesReadThroughTypedAccessors) {
    auto result = PlistReader::readFile(*dir_ / "mixed.plist");
    ASSERT_TRUE(result.ok()) << result.error;
    auto levels = result.value.getArray("LevelDataList");
    ASSERT_TRUE(levels.ok()) << levels.message;
    ASSERT_EQ(levels.value->size(), 3u);
    // level() returns a list holding one dict, so the entry at 2 is an array and its item 0 is the
    // board.
    const PlistValue* board = levels.value->at(2)->at(0);
    ASSERT_NE(board, nullptr);
    // Level files keep their numbers as strings: the integer accessor reads them.
    EXPECT_EQ(board->getInt("Moves").value, 22);
    EXPECT_EQ(board->getString("Moves").value, "22");
    // The first cell of level 2, from c = 0 and i = 2: column 60 * 0 + 60 = 60, row 700 - 0 = 700,
    // kind (0 + 2) % 6 + 1 = 3, then 0 % 3 = 0. The thirteenth character is the comma before the
    // next cell.
    EXPECT_EQ(board->getString("LineData").value.substr(0, 13), "0,60,700,3,0,");
    EXPECT_EQ(result.value.getInt("int_min").value, -2147483648LL);
    EXPECT_EQ(result.value.getInt("int64_max").value, INT64_MAX);
    // The three levels have indices 0 to 2; one past the end gives null, not a crash.
    EXPECT_EQ(levels.value->at(3), nullptr);
}

TEST(PlistAccessors, SayWhetherAKeyIsMissingOrOfAnotherType) {
    auto r = PlistReader::readString(R"(<plist><dict>
        <key>moves</key><string>25</string>
        <key>word</key><string>12abc</string>
        <key>count</key><integer>7</integer>
        <key>ratio</key><real>0.5</real>
        <key>list</key><array/>
        <key>on</key><true/>
    </dict></plist>)");
    ASSERT_TRUE(r.ok()) << r.error;
    const PlistValue& d = r.value;

    struct Case {
        const char* what;
        PlistLookup status;
        std::string message;
    };
    // The conversions go one way. An integer is read from a string if the whole text is a number,
    // so "25" passes and "12abc" does not, and a real is read from an integer. An integer is not
    // read from a real, nor a string or a boolean from an integer. The message quotes the value
    // only when it is a string.
    const Case cases[] = {
        {"int moves", PlistLookup::Ok, ""},
        {"int count", PlistLookup::Ok, ""},
        {"int word", PlistLookup::WrongType, "key 'word' is a string, not an integer ('12abc')"},
        {"int ratio", PlistLookup::WrongType, "key 'ratio' is a real, not an integer"},
        {"int nothing", PlistLookup::Missing, "key 'nothing' is missing"},
        {"string count", PlistLookup::WrongType, "key 'count' is an integer, not a string"},
        {"array moves", PlistLookup::WrongType, "key 'moves' is a string, not an array ('25')"},
        {"array list", PlistLookup::Ok, ""},
        {"dict list", PlistLookup::WrongType, "key 'list' is an array, not a dict"},
        {"bool on", PlistLookup::Ok, ""},
        {"bool count", PlistLookup::WrongType, "key 'count' is an integer, not a boolean"},
        {"real count", PlistLookup::Ok, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string what = c.what;
        // "int word" splits at its first space into the accessor to call, "int", and the key to
        // ask for, "word".
        std::string kind = what.substr(0, what.find(' '));
        std::string key = what.substr(what.find(' ') + 1);
        PlistLookup status;
        std::string message;
        // Generic, since the accessors return results with different value types; the status and
        // message are what they share. A new kind in the table needs its own line below, as
        // nothing else sets `status`.
        auto take = [&](const auto& f) {
            status = f.status;
            message = f.message;
        };
        if (kind == "int") take(d.getInt(key));
        if (kind == "string") take(d.getString(key));
        if (kind == "array") take(d.getArray(key));
        if (kind == "dict") take(d.getDict(key));
        if (kind == "bool") take(d.getBool(key));
        if (kind == "real") take(d.getReal(key));
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(message, c.message);
    }
    // A lookup on something that is not a dict says so rather than pretending.
    EXPECT_EQ(d.get("list")->getInt("x").message, "key 'x' looked up in an array, not a dict");
}

TEST(PlistErrors, MalformedFilesNameTheLine) {
    struct Case {
        const char* what;
        std::string text;
        int line;
        const char* message;
    };
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    const Case cases[] = {
        {"mismatched end tag", head + "<key>a</key>\n<string>x</dict>\n</plist>\n", 5, "mismatch"},
        {"key without value", head + "<key>a</key>\n<key>b</key>\n<string>x</string>\n</dict></plist>\n", 4,
         "key 'a' has no value"},
        {"last key without value", head + "<key>a</key><string>x</string>\n<key>b</key>\n</dict></plist>\n",
         5, "key 'b' has no value"},
        {"value without key",
         head + "<key>a</key><string>x</string>\n<integer>3</integer>\n</dict></plist>\n", 5,
         "expected <key> in <dict>, found <integer>"},
        {"bad integer", head + "<key>a</key>\n<integer>12abc</integer>\n</dict></plist>\n", 5,
         "bad integer '12abc'"},
        {"integer past 64 bits",
         head + "<key>a</key>\n\n<integer>9223372036854775808</integer>\n</dict></plist>\n", 6,
         "bad integer"},
        {"bad real", head + "<key>a</key><real>1.5.2</real>\n</dict></plist>\n", 4, "bad real '1.5.2'"},
        {"unknown element", head + "<key>a</key>\n<float>1</float>\n</dict></plist>\n", 5,
         "unknown element <float>"},
        {"stray text", head + "<key>a</key><string>x</string>\n\noops\nmore\n</dict></plist>\n", 6,
         "unexpected text 'oops more '"},
        {"element inside a string", head + "<key>a</key><string>x<b/></string>\n</dict></plist>\n", 4,
         "unexpected <b> inside <string>"},
        {"two values", "<plist>\n<string>a</string>\n<string>b</string>\n</plist>\n", 3,
         "more than one value in <plist>"},
        {"empty plist", "\n<plist>\n</plist>\n", 2, "<plist> holds no value"},
        {"empty file", "", 1, ""},
        {"binary plist", std::string("bplist00\xd1\x01\x02", 11), 1, ""},
        {"unclosed comment", head + "<key>a</key>\n<!-- never closed", 5, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = PlistReader::readString(c.text, "Level.plist");
        ASSERT_FALSE(r.ok());
        // rfind with position 0 can match only at the start, so this asks whether the error begins
        // with the name and line.
        EXPECT_EQ(r.error.rfind("Level.plist:" + std::to_string(c.line) + ": ", 0), 0u) << r.error;
        // An empty c.message is found in any text, so those cases pass here.
        EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << "one line: " << r.error;
        // A failed read hands back a default value, never the part of the tree built so far.
        EXPECT_TRUE(r.value == PlistValue());
    }
}

TEST_F(PlistFromPython, TruncatedFilesGiveAnErrorAtTheLineWhereTheyStop) {
    const std::string full = services_test::readFile(*dir_ / "mixed.plist");
    // Keeps the fixed cuts at 60 and 200 well inside the file, so that every cut really removes
    // something.
    ASSERT_GT(full.size(), 1000u);
    // Cut at many places: mid-tag, mid-text, right after a newline, before the last tag.
    for (size_t cut :
         {size_t{60}, size_t{200}, full.size() / 3, full.size() / 2 + 7, full.size() - 10, full.size() - 9}) {
        // The file ends in "</plist>" and a newline, 9 bytes. Cutting 9 off leaves the newline
        // after "</dict>" as the last byte; cutting 10 takes that newline too.
        std::string part = full.substr(0, cut);
        SCOPED_TRACE("cut at " + std::to_string(cut));
        auto r = PlistReader::readString(part, "cut.plist");
        ASSERT_FALSE(r.ok());
        // Lines count from 1, so the last line is one more than the newlines kept. If the part
        // ends in a newline, this last line is empty.
        int lastLine = 1 + static_cast<int>(std::count(part.begin(), part.end(), '\n'));
        // The error starts "cut.plist:LINE: "; stoi begins after the first colon and stops at the
        // second.
        int line = std::stoi(r.error.substr(r.error.find(':') + 1));
        // The parser notices where the text ends: on the last line, or the one before it
        // when the cut falls just after a newline.
        EXPECT_GE(line, lastLine - 1) << r.error;
        EXPECT_LE(line, lastLine) << r.error;
    }
}

TEST(PlistErrors, DeepNestingIsRefusedNotACrash) {
    std::string text = "<plist>";
    // Never closed, so the text is wrong in two ways; which of them is reported is left open, and
    // only the refusal is checked.
    for (int i = 0; i < 100000; ++i) text += "<array>";
    auto r = PlistReader::readString(text + "</plist>", "deep.plist");
    EXPECT_FALSE(r.ok());
    std::string closed = "<plist>\n";
    for (int i = 0; i < 5000; ++i) closed += "<array>";
    for (int i = 0; i < 5000; ++i) closed += "</array>";
    r = PlistReader::readString(closed + "</plist>", "deep.plist");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error, "deep.plist:2: nested too deeply");
    // Within the limit it reads.
    std::string fine = "<plist>";
    // With the 5000 above, this brackets the limit without fixing it: 100 levels must read, 5000
    // must not.
    for (int i = 0; i < 100; ++i) fine += "<array>";
    for (int i = 0; i < 100; ++i) fine += "</array>";
    EXPECT_TRUE(PlistReader::readString(fine + "</plist>").ok());
}

TEST(PlistErrors, MissingFileIsAnErrorNamingIt) {
    TempDir dir;
    auto r = PlistReader::readFile(dir / "nope.plist");
    EXPECT_FALSE(r.ok());
    // The path is given in full with the system's own reason and, unlike a parse error, no line
    // number.
    EXPECT_EQ(r.error, dir / "nope.plist" + ": cannot read: No such file or directory");
}

TEST(PlistValues, RepeatedKeyKeepsTheLastValue) {
    auto r = PlistReader::readString(
        "<plist><dict><key>a</key><string>1</string><key>b</key><true/>"
        "<key>a</key><string>2</string></dict></plist>");
    ASSERT_TRUE(r.ok()) << r.error;
    // The second "a" replaces the first instead of adding an entry, so a and b make two.
    EXPECT_EQ(r.value.size(), 2u);
    EXPECT_EQ(r.value.getString("a").value, "2");
}

TEST(PlistAssets, ReadAssetFindsTheFileOrSaysWhichNameIsMissing) {
    TempDir dir;
    services_test::writeFile(dir / "data/LevelOfClassic.plist",
                             "<plist><dict><key>LevelDataList</key><array/></dict></plist>");
    engine::FileUtils& files = engine::FileUtils::getInstance();
    // The assets directory is not created here; the file lies under data, so the lookup has to get
    // as far as that root.
    files.setSearchRoots("", dir / "assets", dir / "data");
    services_test::LogCapture log;
    auto found = PlistReader::readAsset("LevelOfClassic.plist");
    auto missing = PlistReader::readAsset("LevelOfGuanKaList.plist");
    // No such file exists one level up either, so the start of the message is what tells a refused
    // name from a plain miss.
    auto refused = PlistReader::readAsset("../LevelOfClassic.plist");
    // The roots belong to a singleton that other tests use as well. They are put back before the
    // first ASSERT, which would leave the function on failure with the roots still pointing at
    // this temporary directory.
    files = engine::FileUtils();
    ASSERT_TRUE(found.ok()) << found.error;
    EXPECT_TRUE(found.value.getArray("LevelDataList").ok());
    // Only the start is compared, because the list of places looked in holds the temporary path,
    // which varies.
    EXPECT_EQ(missing.error.rfind("asset not found: 'LevelOfGuanKaList.plist' (looked in ", 0), 0u)
        << missing.error;
    EXPECT_EQ(refused.error.rfind("asset name refused", 0), 0u) << refused.error;
    // The caller logs the error; the reader itself stays quiet about a miss.
    EXPECT_EQ(log.count("LevelOfGuanKaList"), 0u) << log.joined();
}

// The plist cache hands out one parsed document while the file says the same, and parses
// again as soon as it says something else, even in the same clock tick and at the same size.
TEST(PlistCacheTest, SharesADocumentUntilTheFileChanges) {
    TempDir dir;
    const std::string path = dir / "levels.plist";
    services_test::writeFile(path, "<plist><dict><key>a</key><string>1</string></dict></plist>");
    auto first = engine::PlistCache::readFile(path);
    auto again = engine::PlistCache::readFile(path);
    ASSERT_TRUE(first->ok()) << first->error;
    // Compares addresses: an equal document parsed a second time would not do.
    EXPECT_EQ(first.get(), again.get());
    // One digit changes, so the size is the same, and the write may fall in the same clock tick.
    // Only the contents are sure to tell the two apart.
    services_test::writeFile(path, "<plist><dict><key>a</key><string>2</string></dict></plist>");
    auto changed = engine::PlistCache::readFile(path);
    EXPECT_EQ(changed->value.getString("a").value, "2");
    EXPECT_EQ(first->value.getString("a").value, "1") << "a document handed out stays as it was";
    // A file that has become broken must give its error, not the last good document; the same goes
    // for the removed file below.
    services_test::writeFile(path, "<plist><dict><key>a</key>");
    EXPECT_FALSE(engine::PlistCache::readFile(path)->ok());
    std::filesystem::remove(path);
    EXPECT_FALSE(engine::PlistCache::readFile(path)->ok());
}

// A file last written long before it is read (the committed level file) is handed out on
// its identity alone, with no read; one just written is read again at every call, since a
// second write in the same tick could not be told apart by its times.
TEST(PlistCacheTest, AnOldFileIsNotReadAgainAndAFreshOneIs) {
    const std::string levels = ZM_SOURCE_DIR "/data/LevelOfGuanKaList.plist";
    auto first = engine::PlistCache::readFile(levels);
    ASSERT_TRUE(first->ok()) << first->error;
    // The counter covers the whole process, so tests compare it with an earlier value and never
    // with a fixed number. It is taken after the first call, which may itself have read the file.
    const size_t before = engine::PlistCache::reads();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(engine::PlistCache::readFile(levels).get(), first.get());
    EXPECT_EQ(engine::PlistCache::reads(), before);

    TempDir dir;
    const std::string path = dir / "fresh.plist";
    services_test::writeFile(path, "<plist><dict><key>a</key><string>1</string></dict></plist>");
    auto fresh = engine::PlistCache::readFile(path);
    const size_t afterFirst = engine::PlistCache::reads();
    // The file is read again, but its bytes are the same, so the document already parsed is handed
    // out. The next check shows that this cost exactly one read.
    EXPECT_EQ(engine::PlistCache::readFile(path).get(), fresh.get());
    EXPECT_EQ(engine::PlistCache::reads(), afterFirst + 1);
}
