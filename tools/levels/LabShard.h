// LabShard: the lab's work split over machines. Every phase of a lab (the fixtures, the runs,
// the fidelity sample) is a numbered list of tasks fixed by its arguments; shard K of N does
// the tasks whose number leaves K - 1 over N and writes what they gave to a part file. The
// merge checks that the parts come from one lab (the same arguments, the same level file,
// every shard once, every task once) and hands the results back in task order, so the
// table and the plot are made from exactly what a single run would have made them from.
//
// A part file: a text header, then each result as its task number and length and its bytes
// (the workers' records, as on one machine: parts merge on machines of one build).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace levels {

struct LabPart {
    std::vector<std::string> args;  // the lab's arguments that shape its table
    std::string fileHash;           // of the classic level file it measured
    int shard = 1, shards = 1;
    struct Phase {
        int count = 0;                       // tasks of the phase in the whole lab
        std::map<int, std::string> results;  // this shard's, by task number
    };
    std::map<std::string, Phase> phases;
};

std::string partText(const LabPart& part);
// False with one line naming the file and what is wrong with it.
bool readPart(const std::string& path, LabPart& out, std::string& error);

// Every phase's results in task order, from parts of one lab; false with one line otherwise.
bool mergeParts(const std::vector<LabPart>& parts, const std::vector<std::string>& names,
                std::map<std::string, std::vector<std::string>>& out, std::string& error);

// "K/N" with 1 <= K <= N <= 100000.
bool parseShard(const char* text, int& k, int& n);
inline bool inShard(int task, int k, int n) {
    return task % n == k - 1;
}

// FNV-1a of a file's bytes, as 16 hex digits; "" when it cannot be read.
std::string fileHash(const std::string& path);

}  // namespace levels
