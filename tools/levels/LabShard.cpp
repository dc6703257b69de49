/*
 * Writes one shard's results as text, reads such text back, and joins the parts of all shards into
 * one result list per phase. Strings that may hold newlines are stored with their length in front,
 * so the reader never searches for their end. The reader checks shard and task numbers against
 * their ranges, and the merge relies on that when it uses them as indexes, so parts from a file
 * must pass readPart before they reach mergeParts.
 */
#include "tools/levels/LabShard.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace levels {

namespace {

// Compared as a whole line on reading, so a change to the layout needs a new number here for older
// parts to be refused.
constexpr const char* kMagic = "zindlemark-lab-part 1";
// No phase of a lab comes near these; a part that claims more is damaged.
constexpr long kMaxTasks = 100000000;
// 64 MiB, the limit for the bytes of a single result.
constexpr long kMaxResult = 64L << 20;

// The whole file, or false.
bool slurp(const std::string& path, std::string& out) {
    // Binary mode keeps newlines untranslated; otherwise the stored byte counts could stop
    // matching.
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    std::ostringstream s;
    s << f.rdbuf();
    out = s.str();
    return !f.bad();
}

// Reads a part's text at `at`: lines and counted byte strings, every number in its range.
struct Cursor {
    // Held by reference, so the text must outlive the cursor.
    const std::string& text;
    size_t at = 0;
    bool line(std::string& out) {
        const size_t end = text.find('\n', at);
        if (end == std::string::npos) return false;
        out = text.substr(at, end - at);
        at = end + 1;
        return true;
    }
    // Compares with what is left instead of adding n to at, which could overflow: at 90 of 100
    // bytes, a request for 20 exceeds the remaining 10 and fails with at unmoved.
    bool bytes(size_t n, std::string& out) {
        if (n > text.size() - at) return false;
        out = text.substr(at, n);
        at += n;
        return true;
    }
};

// The whole text must be used up by the number. out is written even when the result is false, so
// it may be read only after a true.
bool number(const std::string& text, long lo, long hi, long& out) {
    char* end = nullptr;
    out = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && end && *end == 0 && out >= lo && out <= hi;
}

// "WORD A B ..." split on single spaces.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream s(line);
    for (std::string w; s >> w;) out.push_back(w);
    return out;
}

}  // namespace

std::string partText(const LabPart& p) {
    std::string s = std::string(kMagic) + "\nshard " + std::to_string(p.shard) + " " +
                    std::to_string(p.shards) + "\nfile " + p.fileHash + "\nargs " +
                    std::to_string(p.args.size()) + "\n";
    for (const std::string& a : p.args) s += std::to_string(a.size()) + "\n" + a + "\n";
    for (const auto& [name, phase] : p.phases) {
        s += "phase " + name + " " + std::to_string(phase.count) + " " +
             std::to_string(phase.results.size()) + "\n";
        for (const auto& [task, bytes] : phase.results)
            s += std::to_string(task) + " " + std::to_string(bytes.size()) + "\n" + bytes + "\n";
    }
    return s + "end\n";
}

// out is reset first and filled along the way, so after a false it can hold half a part.
bool readPart(const std::string& path, LabPart& out, std::string& error) {
    std::string text;
    if (!slurp(path, text)) {
        error = path + ": cannot read the lab part";
        return false;
    }
    out = LabPart{};
    Cursor c{text};
    std::string line;
    auto fail = [&](const std::string& why) {
        error = path + ": " + why + " (not a lab part, or cut short)";
        return false;
    };
    if (!c.line(line) || line != kMagic) return fail("no '" + std::string(kMagic) + "' header");
    long k = 0, n = 0, count = 0;
    std::vector<std::string> w;
    // The word count is tested before the words are indexed, and N is read before K because it is
    // K's upper limit.
    if (!c.line(line) || (w = words(line)).size() != 3 || w[0] != "shard" || !number(w[2], 1, 100000, n) ||
        !number(w[1], 1, n, k))
        return fail("bad shard line");
    out.shard = static_cast<int>(k);
    out.shards = static_cast<int>(n);
    if (!c.line(line) || line.rfind("file ", 0) != 0) return fail("bad file line");
    out.fileHash = line.substr(5);
    if (!c.line(line) || (w = words(line)).size() != 2 || w[0] != "args" || !number(w[1], 0, 1000, count))
        return fail("bad args line");
    for (long i = 0; i < count; ++i) {
        long size = 0;
        std::string arg, nl;
        // The newline after the counted bytes must be there; a wrong length would usually show up
        // at this point.
        if (!c.line(line) || !number(line, 0, 100000, size) || !c.bytes(static_cast<size_t>(size), arg) ||
            !c.bytes(1, nl) || nl != "\n")
            return fail("bad argument " + std::to_string(i + 1));
        out.args.push_back(arg);
    }
    for (;;) {
        if (!c.line(line)) return fail("no 'end' line");
        if (line == "end") break;
        long tasks = 0, entries = 0;
        if ((w = words(line)).size() != 4 || w[0] != "phase" || !number(w[2], 0, kMaxTasks, tasks) ||
            !number(w[3], 0, tasks, entries) || out.phases.count(w[1]))
            return fail("bad phase line '" + line.substr(0, 60) + "'");
        const std::string name = w[1];
        LabPart::Phase& phase = out.phases[name];
        phase.count = static_cast<int>(tasks);
        for (long e = 0; e < entries; ++e) {
            long task = 0, size = 0;
            std::string bytes, nl;
            // Shard 2 of 3 may hold tasks 1, 4 and 7 but not 3. emplace reports false for a task
            // number already present, which refuses duplicates.
            if (!c.line(line) || (w = words(line)).size() != 2 || !number(w[0], 0, tasks - 1, task) ||
                !number(w[1], 0, kMaxResult, size) || !c.bytes(static_cast<size_t>(size), bytes) ||
                !c.bytes(1, nl) || nl != "\n" || !inShard(static_cast<int>(task), out.shard, out.shards) ||
                !phase.results.emplace(static_cast<int>(task), std::move(bytes)).second)
                return fail("bad result " + std::to_string(e + 1) + " of phase " + name);
        }
    }
    if (c.at != text.size()) return fail("bytes after 'end'");
    return true;
}

// names runs parallel to parts and serves the messages. out is filled phase by phase, so it is
// complete only after a true.
bool mergeParts(const std::vector<LabPart>& parts, const std::vector<std::string>& names,
                std::map<std::string, std::vector<std::string>>& out, std::string& error) {
    out.clear();
    if (parts.empty()) {
        error = "no parts to merge";
        return false;
    }
    const LabPart& first = parts[0];
    // Indexed by shard number from 1, with slot 0 unused; it holds the index of the part that
    // claimed the shard, or -1, so a clash can name both parts.
    std::vector<int> seen(static_cast<size_t>(first.shards) + 1, -1);
    for (size_t i = 0; i < parts.size(); ++i) {
        const LabPart& p = parts[i];
        if (p.args != first.args || p.fileHash != first.fileHash || p.shards != first.shards) {
            error = names[i] + " is a part of another lab than " + names[0] +
                    " (other arguments, level file or number of shards)";
            return false;
        }
        if (seen[static_cast<size_t>(p.shard)] >= 0) {
            error = names[i] + " and " + names[static_cast<size_t>(seen[static_cast<size_t>(p.shard)])] +
                    " are both shard " + std::to_string(p.shard) + "/" + std::to_string(p.shards);
            return false;
        }
        seen[static_cast<size_t>(p.shard)] = static_cast<int>(i);
    }
    for (int k = 1; k <= first.shards; ++k)
        if (seen[static_cast<size_t>(k)] < 0) {
            error = "shard " + std::to_string(k) + "/" + std::to_string(first.shards) + " is missing";
            return false;
        }
    for (const auto& [name, phase] : first.phases) {
        std::vector<std::string>& results = out[name];
        results.assign(static_cast<size_t>(phase.count), std::string());
        // Kept apart from results because an empty string can be a valid result and must not look
        // like a missing task.
        std::vector<bool> have(static_cast<size_t>(phase.count), false);
        for (size_t i = 0; i < parts.size(); ++i) {
            auto it = parts[i].phases.find(name);
            if (it == parts[i].phases.end() || it->second.count != phase.count) {
                error = names[i] + ": phase " + name + " is not the one of " + names[0];
                return false;
            }
            for (const auto& [task, bytes] : it->second.results) {
                results[static_cast<size_t>(task)] = bytes;
                have[static_cast<size_t>(task)] = true;
            }
        }
        for (int t = 0; t < phase.count; ++t)
            if (!have[static_cast<size_t>(t)]) {
                error = "task " + std::to_string(t) + " of phase " + name + " is in no part";
                return false;
            }
    }
    // Every part is known by now to have all phases of the first, so an equal number of phases
    // means the same names.
    for (size_t i = 1; i < parts.size(); ++i)
        if (parts[i].phases.size() != first.phases.size()) {
            error = names[i] + " has other phases than " + names[0];
            return false;
        }
    return true;
}

// N is read first to bound K: "3/2" and "0/4" are refused. k and n keep their values on failure.
bool parseShard(const char* text, int& k, int& n) {
    const std::string s = text;
    const size_t slash = s.find('/');
    long a = 0, b = 0;
    if (slash == std::string::npos || !number(s.substr(slash + 1), 1, 100000, b) ||
        !number(s.substr(0, slash), 1, b, a))
        return false;
    k = static_cast<int>(a);
    n = static_cast<int>(b);
    return true;
}

std::string fileHash(const std::string& path) {
    std::string text;
    if (!slurp(path, text)) return "";
    uint64_t h = 1469598103934665603ull;
    // unsigned char keeps bytes above 127 from being sign-extended, so the hash does not depend on
    // whether plain char is signed.
    for (unsigned char ch : text) h = (h ^ ch) * 1099511628211ull;
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

}  // namespace levels
