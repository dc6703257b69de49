// zindlemark-assetgen: makes every picture, sheet, font, particle system, animation and
// sound the game names.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/assetgen/Generator.h"

namespace {
void usage(FILE* to) {
    std::fprintf(to,
                 "usage: zindlemark-assetgen [--out DIR] [--levels LevelOfClassic.plist] [--jobs N]\n"
                 "                           [--contact-sheet OUT.png [--contact-filter TEXT]] [--list]\n"
                 "                           [--text-metrics OUT.tsv]\n"
                 "Files in $ZINDLEMARK_ASSETS replace generated files of the same name.\n");
}
}  // namespace

// Options are read from left to right. An unknown option or a missing value ends the program with
// status 2 before run is reached, so no work starts from a half-read command line.
int main(int argc, char** argv) {
    assetgen::Options o;
    if (const char* r = std::getenv("ZINDLEMARK_ASSETS")) o.replaceDir = r;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the argument after the current flag. The loop's i is captured by reference, so
        // stepping it here keeps the loop from reading the value as an option of its own.
        auto value = [&](const char* flag) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "zindlemark-assetgen: %s needs a value\n", flag);
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--out")
            o.outDir = value("--out");
        else if (a == "--levels")
            o.levelFile = value("--levels");
        else if (a == "--contact-sheet")
            o.contactSheet = value("--contact-sheet");
        else if (a == "--text-metrics")
            o.textMetrics = value("--text-metrics");
        else if (a == "--contact-filter")
            o.contactFilter = value("--contact-filter");
        else if (a == "--contact-page")
            o.contactPage = std::atoi(value("--contact-page"));
        else if (a == "--jobs") {
            const char* v = value("--jobs");
            char* end = nullptr;
            long n = std::strtol(v, &end, 10);
            // An empty value is caught by *v, trailing text such as "8x" leaves *end on the x, and
            // a number too large for long comes back as the type's limit, which the range test
            // refuses.
            if (*v == '\0' || *end != '\0' || n < 1 || n > 256) {
                std::fprintf(stderr, "zindlemark-assetgen: --jobs wants a number from 1 to 256, not \"%s\"\n",
                             v);
                return 2;
            }
            o.jobs = static_cast<int>(n);
        } else if (a == "--list")
            o.list = true;
        else if (a == "--help" || a == "-h") {
            // Help that was asked for goes to stdout with status 0; after an unknown option the
            // same text goes to stderr with status 2.
            usage(stdout);
            return 0;
        } else {
            std::fprintf(stderr, "zindlemark-assetgen: unknown option \"%s\"\n", a.c_str());
            usage(stderr);
            return 2;
        }
    }
    // Options such as --jobs or --levels ask for no output by themselves, so a command line with
    // nothing else ends here.
    if (o.outDir.empty() && o.contactSheet.empty() && o.textMetrics.empty() && !o.list) {
        std::fprintf(
            stderr,
            "zindlemark-assetgen: nothing to do (give --out, --contact-sheet, --text-metrics or --list)\n");
        return 2;
    }
    return assetgen::run(o);
}
