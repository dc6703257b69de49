// Generator: renders the manifest into an asset directory, in parallel, and draws the
// contact sheet of every picture.
#pragma once

#include <string>

namespace assetgen {

struct Options {
    std::string outDir;        // empty: write nothing but the contact sheet
    std::string levelFile;     // classic level file for the tutorial pictures (may not exist)
    std::string replaceDir;    // files here replace generated ones of the same name
    std::string contactSheet;  // empty: none
    std::string textMetrics;   // empty: none; else the sizes of the text in every picture and font
    std::string contactFilter;
    int contactPage = -1;  // >= 0: only that page of 50 tiles
    int jobs = 0;          // 0: one per core
    bool list = false;
};

// Returns the process exit code; errors are reported on stderr, one line each.
int run(const Options& options);

}  // namespace assetgen
