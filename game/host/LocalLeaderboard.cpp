/*
 * Keeps one best integer per board in memory and mirrors the whole set to a JSON file. The
 * constructor loads that file; afterwards lookups are answered from the map alone and the file is
 * only written. A submit that raises a best saves at once, writing out every board again. Loading
 * takes a file whole or not at all: one bad entry leaves the set empty and gets the file renamed.
 */
#include "game/host/LocalLeaderboard.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/base/Log.h"

namespace zm::host {
namespace {

// Board ids are written as JSON object keys; anything else there is damage.
bool parseBoardId(const std::string& key, int& id) {
    // The longest int in decimal is "-2147483648", 11 characters. An empty key has to stop here,
    // since strtol would give 0 for it and leave end on the terminator, just as for a real number.
    if (key.empty() || key.size() > 11) return false;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(key.c_str(), &end, 10);
    // 9999999999 passes the length test and fails here: by range where long has 64 bits, by errno
    // where it has 32.
    if (errno != 0 || *end != '\0' || v < std::numeric_limits<int>::min() ||
        v > std::numeric_limits<int>::max())
        return false;
    id = static_cast<int>(v);
    return true;
}

}  // namespace

LocalLeaderboard::LocalLeaderboard(std::string path) : m_path(std::move(path)) {
    load();
}

void LocalLeaderboard::load() {
    m_best.clear();
    std::error_code ec;
    if (!std::filesystem::exists(m_path, ec)) return;
    std::ifstream in(m_path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();

    std::string problem;
    nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
    std::map<int, int> read;
    // Tested before the parse result, because a file that failed to open leaves empty text, which
    // would otherwise be reported as bad JSON.
    if (!in.good() && !in.eof()) {
        problem = "cannot be read";
    } else if (doc.is_discarded()) {
        problem = "is not valid JSON";
    } else if (!doc.is_object() || !doc.contains("boards") || !doc["boards"].is_object()) {
        problem = "has no \"boards\" object";
    } else {
        for (const auto& [key, value] : doc["boards"].items()) {
            int id = 0;
            if (!parseBoardId(key, id)) {
                problem = "has a board named '" + key + "', not a whole number";
                break;
            }
            if (!value.is_number_integer() || value.get<long long>() < std::numeric_limits<int>::min() ||
                value.get<long long>() > std::numeric_limits<int>::max()) {
                problem = "has a value for board " + key + " that is not a whole number";
                break;
            }
            read[id] = value.get<int>();
        }
    }
    if (problem.empty()) {
        m_best = std::move(read);
        return;
    }
    // Keep the damaged file for whoever wants to look at it; the next save starts afresh.
    std::string aside = m_path + ".damaged";
    std::filesystem::rename(m_path, aside, ec);
    engine::logError("leaderboards: %s %s; starting fresh boards (old file kept as %s)", m_path.c_str(),
                     problem.c_str(), ec ? "<could not move it>" : aside.c_str());
}

bool LocalLeaderboard::submit(int board, int value) {
    auto it = m_best.find(board);
    // With a best of 500, another 500 changes nothing and writes nothing, while 501 is stored. A
    // new board takes any first value, negative ones too.
    if (it != m_best.end() && it->second >= value) return false;
    m_best[board] = value;
    save();
    return true;
}

bool LocalLeaderboard::best(int board, int& value) const {
    auto it = m_best.find(board);
    if (it == m_best.end()) return false;
    value = it->second;
    return true;
}

bool LocalLeaderboard::save() const {
    nlohmann::ordered_json doc;
    doc["version"] = 1;
    doc["boards"] = nlohmann::ordered_json::object();
    for (const auto& [id, value] : m_best) doc["boards"][std::to_string(id)] = value;
    std::string text = doc.dump(2) + "\n";

    std::error_code ec;
    std::filesystem::path target(m_path);
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    std::string tmp = m_path + ".tmp";
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // Buffered bytes may reach the disk only at fclose, so its result counts as well. It comes
    // first in the expression so that the file is closed even after a short write.
    if (f) ok = (std::fclose(f) == 0) && ok;
    if (ok) {
        std::filesystem::rename(tmp, target, ec);
        ok = !ec;
    }
    if (!ok) {
        engine::logError("leaderboards: cannot write %s (%s)", m_path.c_str(),
                         ec ? ec.message().c_str() : std::strerror(errno));
        std::filesystem::remove(tmp, ec);
    }
    return ok;
}

}  // namespace zm::host
