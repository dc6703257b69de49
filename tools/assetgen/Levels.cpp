/*
 * Turns the classic level plist, and the tutorials.txt beside it, into one TutorialLevel for each
 * level that has tip keys. readTutorials walks the LevelDataList array once, in order, and carries
 * along the set of mechanics already met, so that a level lists only those that are new in it. The
 * sentences are read afterwards, because they attach to the collected levels and their
 * placeholders are checked against those levels' targets. An error ends the read at once with
 * false and leaves in out whatever was collected until then.
 */
#include "tools/assetgen/Levels.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <pugixml.hpp>
#include <set>
#include <sstream>

namespace assetgen {

namespace {

// An empty piece between commas counts as 0, but an empty last piece is dropped: "3,,5," gives 3,
// 0, 5, and an empty text gives an empty list.
std::vector<int> intList(const std::string& text) {
    // The game reads lists as atoi of every comma-separated piece; do the same.
    std::vector<int> out;
    size_t start = 0;
    // After a trailing comma start equals the size; substr still accepts that position and returns
    // the empty last piece.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        std::string piece =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (comma == std::string::npos) {
            if (!piece.empty()) out.push_back(std::atoi(piece.c_str()));
            break;
        }
        out.push_back(std::atoi(piece.c_str()));
        start = comma + 1;
    }
    return out;
}

// Pairs each key with the sibling that follows it and keeps only that sibling's own text, so a
// nested array or dict reads as an empty string. A repeated key keeps its last value.
std::map<std::string, std::string> readDict(const pugi::xml_node& dict) {
    std::map<std::string, std::string> out;
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key")) {
        pugi::xml_node v = k.next_sibling();
        if (!v) break;
        out[k.text().as_string()] = v.text().as_string();
    }
    return out;
}

// Why a sentence's placeholders cannot be filled for its level; empty when they can.
std::string placeholderProblem(const std::string& text, const TutorialLevel& t) {
    // The search resumes one character after the last '{', not after its '}', so a nested brace is
    // not skipped: "{{score}" is refused as the unknown placeholder "{{score}".
    for (size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1)) {
        size_t close = text.find('}', open);
        if (close == std::string::npos) return "a '{' without its '}'";
        std::string name = text.substr(open, close - open + 1);
        if (name == "{targets}") {
            if (t.scoreTarget || t.targets.empty()) return "{targets} on a level without collection targets";
        } else if (name == "{score}") {
            if (!t.scoreTarget) return "{score} on a level without a score target";
        } else {
            return "unknown placeholder " + name + " (known: {targets}, {score})";
        }
    }
    return "";
}

}  // namespace

bool readTutorials(const std::string& path, std::vector<TutorialLevel>& out) {
    out.clear();
    if (!std::filesystem::exists(path)) return true;
    pugi::xml_document doc;
    pugi::xml_parse_result r = doc.load_file(path.c_str());
    if (!r) {
        std::fprintf(stderr, "assetgen: %s: not readable XML (%s at byte %td)\n", path.c_str(),
                     r.description(), r.offset);
        return false;
    }
    pugi::xml_node root = doc.child("plist").child("dict");
    pugi::xml_node list;
    // A plist stores key and value as neighbours, so the array is the sibling after its key. With
    // a repeated key the last one wins.
    for (pugi::xml_node k = root.child("key"); k; k = k.next_sibling("key"))
        if (std::string(k.text().as_string()) == "LevelDataList") list = k.next_sibling();
    if (!list || std::string(list.name()) != "array") {
        std::fprintf(stderr, "assetgen: %s: no \"LevelDataList\" array\n", path.c_str());
        return false;
    }
    std::set<std::string> seen;
    // Counts every entry, also those without tips that are not kept, so the number stays the
    // entry's position in the file.
    int level = 0;
    for (pugi::xml_node entry = list.first_child(); entry; entry = entry.next_sibling()) {
        ++level;
        pugi::xml_node dict = entry.child("dict");
        if (std::string(entry.name()) != "array" || !dict) {
            std::fprintf(stderr, "assetgen: %s: level %d is not an array of board dictionaries\n",
                         path.c_str(), level);
            return false;
        }
        auto d = readDict(dict);
        // operator[] adds an empty entry for an absent key, which reads as an empty list. The tip
        // keys below need count() instead, since an added entry would pass for a step.
        std::vector<int> line = intList(d["LineData"]);
        std::map<int, std::pair<float, float>> centre;
        std::set<std::string> things;
        // Five numbers describe one cell; an incomplete group at the end is ignored, so 12 numbers
        // give 2 cells.
        for (size_t i = 0; i + 4 < line.size(); i += 5) {
            int cell = line[i], x = line[i + 1], y = line[i + 2], code = line[i + 3], cube = line[i + 4];
            // Centres are stored 35 lower than the file has them: y 435 becomes 400.
            centre[cell] = {static_cast<float>(x), static_cast<float>(y - 35)};
            if (cube == 1 || cube == 5) things.insert("ice");
            if (cube == 3 || cube == 6) things.insert("double ice");
            if (cube == 5 || cube == 6) things.insert("ground");
            if (cube == 2 || code == 99) things.insert("key");
            if (code == -1) things.insert("wood");
            if (code == -2) things.insert("big wood");
            if (code >= 11 && code <= 49) things.insert("stripe");
        }
        if (std::atoi(d.count("Bomb") ? d["Bomb"].c_str() : "-1") >= 1) things.insert("bomb");
        if (std::atoi(d.count("FruitLock") ? d["FruitLock"].c_str() : "0") > 0) things.insert("lock");
        std::vector<int> tg = intList(d["NumOfTarget"]);
        // "5000" is a score target, while "1,30" is one pair of kind and count. A single number of
        // 100 or less gives neither a score nor targets.
        bool score = tg.size() == 1 && tg[0] > 100;  // a score target is one number above 100
        if (score) things.insert("score");
        // A mechanic is new in the first level that has it; that is what its tutorial teaches.
        std::vector<std::string> fresh;
        // Sets the order of newThings, which the alphabetical set would not keep. The words must
        // equal those inserted above, or a mechanic would never be listed.
        static const char* order[] = {"key",  "ground", "double ice", "ice",    "big wood",
                                      "wood", "lock",   "bomb",       "stripe", "score"};
        for (const char* o : order)
            if (things.count(o) && !seen.count(o)) fresh.push_back(o);
        // Must follow the loop above, or nothing would ever be new. It also runs for levels
        // without tips, so a mechanic first met there is not new later.
        for (const std::string& t : things) seen.insert(t);

        TutorialLevel t;
        t.level = level;
        t.newThings = fresh;
        t.scoreTarget = score;
        if (score) t.score = tg[0];
        for (size_t i = 0; i + 1 < tg.size(); i += 2) t.targets.push_back({tg[i], tg[i + 1]});
        const char* keys[3] = {"Tips", "Tips2", "Tips3"};
        // The number of steps is how many tip keys the level has; step n always reads the n-th
        // key ("Tips", "Tips2", "Tips3"), present or not, as the board does.
        for (const char* k : keys)
            if (d.count(k)) ++t.steps;
        // A level with "Tips" and "Tips3" has two steps, read from "Tips" and "Tips2"; the second
        // gets an empty path.
        for (int s = 0; s < t.steps; ++s) {
            std::vector<int> cells = d.count(keys[s]) ? intList(d[keys[s]]) : std::vector<int>{};
            std::vector<TutorialCell> path;
            // From the second step on, a negative first number means no finger path. Cells without
            // a centre in LineData are left out. The path is pushed even when empty, so paths has
            // one entry per step.
            if (!(s > 0 && !cells.empty() && cells[0] < 0))
                for (int cell : cells)
                    if (centre.count(cell)) path.push_back({cell, centre[cell].first, centre[cell].second});
            t.paths.push_back(path);
        }
        if (t.steps > 0) out.push_back(t);
    }
    // "level<TAB>step<TAB>sentence" lines; '#' starts a comment line.
    std::ifstream sentences(std::filesystem::path(path).parent_path() / "tutorials.txt");
    std::string line;
    int lineNo = 0;
    // Without a tutorials.txt the stream has already failed, the loop does not run and the
    // sentences stay empty.
    while (std::getline(sentences, line)) {
        ++lineNo;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream in(line);
        int lv = 0, step = 0;
        std::string text;
        // Any blanks may separate the fields, and the sentence runs to the end of the line. A line
        // without a sentence fails here too.
        if (!(in >> lv >> step) || !std::getline(in >> std::ws, text) || step < 1 || step > 3) {
            std::fprintf(stderr, "assetgen: tutorials.txt:%d: expected LEVEL TAB STEP TAB SENTENCE\n",
                         lineNo);
            return false;
        }
        // A sentence for a level that was not kept is passed over without a message; a later line
        // for the same level and step replaces the earlier one.
        for (TutorialLevel& t : out) {
            if (t.level != lv) continue;
            std::string problem = placeholderProblem(text, t);
            if (!problem.empty()) {
                std::fprintf(stderr, "assetgen: tutorials.txt:%d: level %d: %s\n", lineNo, lv,
                             problem.c_str());
                return false;
            }
            t.sentences[step] = text;
        }
    }
    return true;
}

}  // namespace assetgen
