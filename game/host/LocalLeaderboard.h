// LocalLeaderboard: the offline host's leaderboards, the best value ever uploaded to each
// board, kept in one small JSON file in the player's data directory. A damaged file is
// moved aside with one log line and the boards start fresh; a save replaces the file in
// one rename, so a crash mid-save leaves the old boards intact.
#pragma once

#include <map>
#include <string>

namespace zm::host {

class LocalLeaderboard {
public:
    // Reads the file at once (a missing file is an empty set of boards).
    explicit LocalLeaderboard(std::string path);

    // Keeps value when it beats the board's best (or the board is new) and saves.
    // Returns true when the best changed.
    bool submit(int board, int value);
    // The board's best, or false when nothing was ever uploaded to it.
    bool best(int board, int& value) const;
    const std::map<int, int>& boards() const { return m_best; }
    const std::string& path() const { return m_path; }

private:
    void load();
    bool save() const;

    std::string m_path;
    std::map<int, int> m_best;
};

}  // namespace zm::host
