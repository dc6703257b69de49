/*
 * Renders the assets listed in a manifest and optionally writes them to a directory, packs some
 * into sheets, measures their text and draws a contact sheet. run() builds the manifest, then
 * queues a job for each sound, picture, font, particle and animation, and parallel() spreads these
 * over threads. Jobs leave their canvases in vectors indexed like the manifest, and the later
 * steps read those only after the threads have joined. A replacement file takes the place of
 * generated output through two lambdas in run(). Failures add to a shared counter instead of
 * stopping the run, and that counter decides the exit code.
 */
#include "tools/assetgen/Generator.h"

#include <stb_image.h>
#include <stb_image_write.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

#include "tools/assetgen/Fonts.h"
#include "tools/assetgen/Manifest.h"
#include "tools/assetgen/Sheets.h"
#include "tools/assetgen/Text.h"

namespace fs = std::filesystem;

namespace assetgen {

namespace {

// Keeps messages from different worker threads from mixing on stderr. The counter is atomic as
// well because failed sheet packing raises it without taking this lock.
std::mutex gErrorMutex;
std::atomic<int> gErrors{0};

// Reports and counts but does not stop anything: the caller decides whether to carry on, and run()
// returns 1 at the end if the count is not zero.
void fail(const std::string& what) {
    std::lock_guard<std::mutex> lock(gErrorMutex);
    std::fprintf(stderr, "assetgen: %s\n", what.c_str());
    ++gErrors;
}

// The result of making the directory is not looked at: if the directory is missing, the stream
// fails to open, and the one test after the write catches that. This also lets a bare file name
// through, whose parent path is empty.
bool writeText(const fs::path& path, const std::string& text) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream f(path, std::ios::binary);
    f << text;
    if (!f) {
        fail("cannot write " + path.string());
        return false;
    }
    return true;
}

// An empty canvas counts as a failure and is turned away before the encoder is called.
bool writePng(const fs::path& path, const Canvas& c) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (c.w() == 0 || c.h() == 0 || !c.writePng(path.string())) {
        fail("cannot write " + path.string());
        return false;
    }
    return true;
}

// Ogg Vorbis at 44.1 kHz, mono.
bool writeOgg(const fs::path& path, const std::vector<float>& samples, float quality) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    FILE* out = std::fopen(path.string().c_str(), "wb");
    if (!out) {
        fail("cannot write " + path.string());
        return false;
    }
    vorbis_info vi;
    vorbis_info_init(&vi);
    // One channel at 44100 Hz; quality is the encoder's VBR setting. On refusal only the file and
    // vi exist yet, so only these two are released.
    if (vorbis_encode_init_vbr(&vi, 1, 44100, quality) != 0) {
        std::fclose(out);
        vorbis_info_clear(&vi);
        fail("vorbis encoder refused its settings for " + path.string());
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "zindlemark-assetgen");
    // The order matters: the analysis state is built on vi and the block on the analysis state.
    // The clean-up at the end therefore runs the other way round, with vi last.
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // The stream's serial number comes from its path, not from a clock or random source. The mask
    // keeps 31 bits, so the cast to int cannot turn negative.
    ogg_stream_init(&os, static_cast<int>(std::hash<std::string>{}(path.string()) & 0x7FFFFFFF));
    ogg_packet h, hc, hcode;
    vorbis_analysis_headerout(&vd, &vc, &h, &hc, &hcode);
    ogg_stream_packetin(&os, &h);
    ogg_stream_packetin(&os, &hc);
    ogg_stream_packetin(&os, &hcode);
    ogg_page og;
    // Flush hands over a page even when it is not full, unlike pageout below. Vorbis in Ogg needs
    // this: the three headers come first, in this order, and the audio must begin on a fresh page.
    while (ogg_stream_flush(&os, &og)) {
        std::fwrite(og.header, 1, og.header_len, out);
        std::fwrite(og.body, 1, og.body_len, out);
    }
    size_t pos = 0;
    bool eos = false;
    while (!eos) {
        // Feeds the encoder in blocks of up to 4096: 10000 samples go in as 4096, 4096 and 1808,
        // and the fourth pass finds n == 0. With no samples the first pass already does.
        size_t n = std::min<size_t>(4096, samples.size() - pos);
        if (n == 0) {
            // Zero samples tells the encoder that the input has ended. It then marks its last
            // packet, the page holding that packet carries the end-of-stream flag, and only that
            // flag ends the outer loop.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i) buf[0][i] = samples[pos + i];
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            pos += n;
        }
        // Drains what the encoder can deliver so far, which may be nothing after a given block of
        // samples. The packet argument is null because packets are fetched from the bitrate
        // manager instead.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (!eos && ogg_stream_pageout(&os, &og)) {
                    std::fwrite(og.header, 1, og.header_len, out);
                    std::fwrite(og.body, 1, og.body_len, out);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    // Closing writes out what stdio still holds in its buffer, so a full disk may show up only
    // here.
    bool ok = std::fclose(out) == 0;
    if (!ok) fail("cannot finish " + path.string());
    return ok;
}

// A replacement picture from the artist's directory, premultiplied like ours. Only PNGs
// reach the decoder, as in the game: stb's readers of other formats are not safe on a
// crafted file (its JPEG reader writes past a table), and a replacement is outside input.
bool loadReplacement(const fs::path& path, Canvas& out) {
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    static const char kSignature[] = "\x89PNG\r\n\x1a\n";
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    int w = 0, h = 0, n = 0;
    // The tests run from cheap to costly and each relies on those before it: the size must fit an
    // int before stb sees it, and the header gives w and h before any pixels are decoded. The
    // limit is on the area, so 8192 x 2048 passes. A null why means that all tests passed.
    const char* why = nullptr;
    if (!file.eof() && file.fail())
        why = "cannot be read";
    else if (bytes.size() < 8 || bytes.compare(0, 8, kSignature, 8) != 0)
        why = "not a PNG file";
    else if (bytes.size() > static_cast<size_t>(INT_MAX) ||
             !stbi_info_from_memory(data, static_cast<int>(bytes.size()), &w, &h, &n))
        why = stbi_failure_reason();
    else if (static_cast<long long>(w) * h > 4096LL * 4096)
        why = "more than 4096 x 4096 pixels";
    // Asking for 4 channels makes stb add an opaque alpha where the file has none, so the loop
    // below can read s[3] for every picture. n still receives the file's own channel count.
    unsigned char* d =
        why ? nullptr : stbi_load_from_memory(data, static_cast<int>(bytes.size()), &w, &h, &n, 4);
    // Returning false makes the caller paint its own picture, but the failure has been counted, so
    // the run still ends with exit code 1.
    if (!d) {
        fail(path.string() + ": not a readable PNG (" + (why ? why : stbi_failure_reason()) +
             "); using the generated picture");
        return false;
    }
    out = Canvas(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Colour is scaled by alpha here: a red of 200 with alpha 128 becomes 0.784 * 0.502,
            // about 0.394. The cast makes the offset a size_t calculation.
            const unsigned char* s = d + (static_cast<size_t>(y) * w + x) * 4;
            float a = s[3] / 255.0f;
            out.blendPixel(x, y, s[0] / 255.0f * a, s[1] / 255.0f * a, s[2] / 255.0f * a, a);
        }
    stbi_image_free(d);
    return true;
}

// One line per picture with text and per bitmap font, tab-separated:
//   picture NAME LETTER_PX SIZE_PX TEXT    the picture's line with the smallest letters
//   font NAME X_HEIGHT_PX CAP_HEIGHT_PX SIZE_PX
// in the picture's (or the font page's) own pixels. A replaced picture has no line: its text
// is not ours to measure.
std::string textMetrics(const Manifest& m, const std::vector<std::vector<TextRun>>& pictureText) {
    std::string out;
    char line[512];
    for (size_t i = 0; i < m.pictures.size(); ++i) {
        // pictureText runs parallel to m.pictures. Runs without a letter height are passed over,
        // and on a tie the earlier run stays. A picture with no usable run, such as a replaced one
        // whose list was never filled, gets no line.
        const TextRun* least = nullptr;
        for (const TextRun& r : pictureText[i])
            if (r.letterHeight > 0 && (!least || r.letterHeight < least->letterHeight)) least = &r;
        if (!least) continue;
        std::snprintf(line, sizeof line, "picture\t%s\t%.2f\t%.2f\t%s\n", m.pictures[i].name.c_str(),
                      least->letterHeight, least->size, least->text.c_str());
        out += line;
    }
    for (const FontDef& f : m.fonts) {
        std::snprintf(line, sizeof line, "font\t%s\t%.2f\t%.2f\t%.2f\n", f.name.c_str(),
                      smallestLetterHeight("x", f.size, Face::Bold),
                      smallestLetterHeight("H", f.size, Face::Bold), static_cast<double>(f.size));
        out += line;
    }
    return out;
}

// Runs each job once and returns when all are done, so jobs may capture the caller's locals by
// reference. threads must be at least 1, or nothing runs. A job must not let an exception escape,
// since that would end the process.
void parallel(std::vector<std::function<void()>>& jobs, int threads) {
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            // next++ gives each index to exactly one thread, so jobs start in list order but may
            // finish in any order. A thread stops at its first index past the end.
            for (size_t i; (i = next++) < jobs.size();) jobs[i]();
        });
    for (std::thread& t : pool) t.join();
}

// The image is borrowed: the canvas must stay in place until the sheet is drawn.
struct Tile {
    std::string label;
    const Canvas* image;
};

Canvas contactSheet(const std::vector<Tile>& tiles) {
    const int cols = 10, cell = 140, pic = 120, labelH = 24;
    // Rounds up: 23 tiles give (23 + 9) / 10 = 3 rows. With no tiles the canvas still gets one
    // row, so it is never empty and writePng accepts it.
    int rows = (static_cast<int>(tiles.size()) + cols - 1) / cols;
    Canvas c(cols * cell, std::max(1, rows) * (cell + labelH));
    for (int y = 0; y < c.h(); ++y)
        for (int x = 0; x < c.w(); ++x) {
            // A checkerboard of 10-pixel squares, so that transparent parts of a picture can be
            // told from dark ones.
            bool dark = ((x / 10) + (y / 10)) % 2 == 0;
            float v = dark ? 0.30f : 0.38f;
            c.blendPixel(x, y, v, v, v * 1.1f, 1);
        }
    TextStyle label;
    label.size = 11;
    label.face = Face::CondensedBold;
    label.top = label.bottom = hex(0xFFFFFF);
    label.outline = hex(0x000000);
    label.outlineWidth = 1.5f;
    label.shadow.a = 0;
    label.gloss = false;
    for (size_t i = 0; i < tiles.size(); ++i) {
        int cx = static_cast<int>(i % cols) * cell, cy = static_cast<int>(i / cols) * (cell + labelH);
        const Canvas& img = *tiles[i].image;
        // Shrinks to fit the 120-pixel box but never enlarges; max(1, ...) avoids dividing by zero
        // for an empty canvas. A 240 x 60 picture gets k = 0.5 and is drawn 120 x 30, centred at
        // 10 pixels from the cell's left and 49 from its top.
        float k =
            std::min(1.0f, std::min(float(pic) / std::max(1, img.w()), float(pic) / std::max(1, img.h())));
        float ox = cx + (cell - img.w() * k) * 0.5f, oy = cy + 4 + (pic - img.h() * k) * 0.5f;
        c.draw(img, ox, oy, k);
        std::string l = tiles[i].label;
        char size[32];
        // The caption gives the picture's real size, not the size it is drawn at here.
        std::snprintf(size, sizeof size, " %dx%d", img.w(), img.h());
        drawText(c, l, {cx + cell * 0.5f, cy + pic + 12.0f}, label, cell - 4);
        // The style object is shared by all tiles, so the grey for the size line has to be set
        // back to white before the next name.
        label.top = label.bottom = hex(0xB8C0D0);
        drawText(c, size, {cx + cell * 0.5f, cy + pic + 26.0f}, label, cell - 4);
        label.top = label.bottom = hex(0xFFFFFF);
    }
    return c;
}

}  // namespace

int run(const Options& o) {
    auto t0 = std::chrono::steady_clock::now();
    std::vector<TutorialLevel> tutorials;
    if (!o.levelFile.empty() && !readTutorials(o.levelFile, tutorials)) return 1;
    Manifest m = buildManifest(tutorials);
    // Listing needs the manifest, tutorials included, but happens before anything is painted or
    // written.
    if (o.list) {
        for (const std::string& f : generatedFiles(m)) std::printf("%s\n", f.c_str());
        return 0;
    }
    // hardware_concurrency() may return 0 when the number is unknown; max keeps at least one
    // worker.
    int threads = o.jobs > 0 ? o.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    fs::path out = o.outDir;
    bool writing = !o.outDir.empty();
    fs::path replace = o.replaceDir;
    // An empty path means that there is no replacement. The error_code overload makes a missing
    // file a plain "no" instead of an exception inside a worker thread.
    auto replacement = [&](const std::string& name) -> fs::path {
        if (o.replaceDir.empty()) return {};
        fs::path p = replace / name;
        std::error_code ec;
        return fs::is_regular_file(p, ec) ? p : fs::path{};
    };
    // True means the name is dealt with and the caller must not write its own version, even if the
    // copy failed, which is reported here. False means no replacement, or no output directory.
    auto copyOver = [&](const std::string& name) {
        fs::path r = replacement(name);
        if (r.empty() || !writing) return false;
        std::error_code ec;
        fs::create_directories((out / name).parent_path(), ec);
        fs::copy_file(r, out / name, fs::copy_options::overwrite_existing, ec);
        if (ec) fail("cannot copy " + r.string() + ": " + ec.message());
        return true;
    };

    // Sized before any job starts: job i touches only slot i, so no lock is needed, and pointers
    // to the elements stay valid for the sheets and tiles made later.
    std::vector<Canvas> pictures(m.pictures.size());
    std::vector<std::vector<TextRun>> pictureText(m.pictures.size());
    std::vector<BitmapFont> fonts(m.fonts.size());
    std::vector<std::vector<Canvas>> animFrames(m.animations.size());
    std::vector<std::function<void()>> jobs;
    // The longest jobs go first so that no thread is left with one at the end.
    for (size_t i = 0; i < m.sounds.size(); ++i)
        if (m.sounds[i].kind == SoundKind::Music)
            jobs.push_back([&, i] {
                std::vector<float> s = m.sounds[i].synth();
                if (writing && !copyOver(generatedFileFor(m.sounds[i].name)))
                    writeOgg(out / generatedFileFor(m.sounds[i].name), s, 0.3f);
            });
    for (size_t i = 0; i < m.pictures.size(); ++i)
        jobs.push_back([&, i] {
            const PictureDef& p = m.pictures[i];
            fs::path r = replacement(p.name);
            // The replacement is decoded so that the sprite sheets and the contact sheet show it
            // too, while the output gets the artist's file byte for byte. If decoding fails,
            // control falls through to painting.
            if (!r.empty() && loadReplacement(r, pictures[i])) {
                copyOver(p.name);
                return;
            }
            // Start, paint and stop run in one job and so on one thread, which ties the captured
            // text to picture i.
            startTextCapture();
            pictures[i] = p.paint();
            pictureText[i] = stopTextCapture();
            if (writing) writePng(out / p.name, pictures[i]);
        });
    for (size_t i = 0; i < m.fonts.size(); ++i)
        jobs.push_back([&, i] {
            fonts[i] = makeFont(m.fonts[i]);
            if (!writing) return;
            const std::string& n = m.fonts[i].name;
            // Swaps the four-character extension: "Game_Font_ScoreNum.fnt" gives
            // "Game_Font_ScoreNum.png". The description and the page can be replaced separately.
            std::string page = n.substr(0, n.size() - 4) + ".png";
            if (!copyOver(n)) writeText(out / n, fonts[i].fnt);
            if (!copyOver(page)) writePng(out / page, fonts[i].page);
        });
    for (size_t i = 0; i < m.particles.size(); ++i)
        jobs.push_back([&, i] {
            if (writing && !copyOver(m.particles[i].name))
                writeText(out / m.particles[i].name, m.particles[i].plist());
        });
    for (size_t i = 0; i < m.animations.size(); ++i)
        jobs.push_back([&, i] {
            const AnimationDef& a = m.animations[i];
            std::vector<Canvas>& frames = animFrames[i];
            // All frames are painted before the loop below takes their addresses; a later
            // push_back could move them and leave those pointers dangling.
            for (int f = 0; f < a.frames; ++f) frames.push_back(a.paint(f, a.frames, a.size));
            if (!writing) return;
            std::vector<SheetFrame> sf;
            std::string json =
                "{\"name\": \"" + a.name +
                "\", \"movements\": [{\"name\": \"play\", \"loop\": " + (a.loop ? "true" : "false") +
                ", \"frames\": [";
            for (int f = 0; f < a.frames; ++f) {
                char fn[96], entry[160];
                // The same name goes into the sheet and the JSON, as the JSON refers to frames by
                // it: frame 3 of "anim1" is "anim1_03.png".
                std::snprintf(fn, sizeof fn, "%s_%02d.png", a.name.c_str(), f);
                sf.push_back({fn, &frames[static_cast<size_t>(f)]});
                std::snprintf(entry, sizeof entry, "%s{\"frame\": \"%s\", \"delay\": %.3f}", f ? ", " : "",
                              fn, a.delay);
                json += entry;
            }
            json += "]}]}\n";
            Sheet sheet;
            // Only the file name, without its directory: the plist and the texture are written
            // side by side.
            std::string texName = fs::path(a.sheetBase + ".png").filename().string();
            // Without a sheet none of the animation's files is written, the JSON included, since
            // its frames would have nothing to refer to.
            if (!packSheet(sf, texName, sheet)) {
                ++gErrors;
                return;
            }
            std::string jsonName = "Export/" + a.name + ".ExportJson";
            if (!copyOver(jsonName)) writeText(out / jsonName, json);
            if (!copyOver(a.sheetBase + ".plist")) writeText(out / (a.sheetBase + ".plist"), sheet.plist);
            if (!copyOver(a.sheetBase + ".png")) writePng(out / (a.sheetBase + ".png"), sheet.texture);
        });
    for (size_t i = 0; i < m.sounds.size(); ++i)
        if (m.sounds[i].kind == SoundKind::Effect)
            jobs.push_back([&, i] {
                std::vector<float> s = m.sounds[i].synth();
                if (writing && !copyOver(generatedFileFor(m.sounds[i].name)))
                    writeOgg(out / generatedFileFor(m.sounds[i].name), s, 0.4f);
            });
    // From here on the pictures, fonts and frames are complete and no other thread touches them.
    parallel(jobs, threads);

    // The two sprite-frame sheets, from the finished (or replaced) pictures.
    if (writing) {
        std::vector<std::function<void()>> sheetJobs;
        // bit is captured by value because the loop variable is gone by the time the job runs.
        for (unsigned bit : {unsigned(kLineSource), unsigned(kBlast)})
            sheetJobs.push_back([&, bit] {
                std::string base = bit == kLineSource ? kLineSourceSheet : kBlastSheet;
                std::vector<SheetFrame> frames;
                // The sheets field is a bit mask, so a picture marked with both bits (1 | 2 = 3)
                // goes into both sheets. Frames are handed over in manifest order.
                for (size_t i = 0; i < m.pictures.size(); ++i)
                    if (m.pictures[i].sheets & bit) frames.push_back({m.pictures[i].name, &pictures[i]});
                Sheet sheet;
                if (!packSheet(frames, base + ".png", sheet)) {
                    ++gErrors;
                    return;
                }
                if (!copyOver(base + ".plist")) writeText(out / (base + ".plist"), sheet.plist);
                if (!copyOver(base + ".png")) writePng(out / (base + ".png"), sheet.texture);
            });
        parallel(sheetJobs, 2);
    }

    if (!o.textMetrics.empty() && !writeText(o.textMetrics, textMetrics(m, pictureText))) return 1;

    if (!o.contactSheet.empty()) {
        std::vector<Tile> tiles;
        for (size_t i = 0; i < m.pictures.size(); ++i)
            if (o.contactFilter.empty() || m.pictures[i].name.find(o.contactFilter) != std::string::npos)
                tiles.push_back({m.pictures[i].name, &pictures[i]});
        for (size_t i = 0; i < m.fonts.size(); ++i)
            if (o.contactFilter.empty() || m.fonts[i].name.find(o.contactFilter) != std::string::npos)
                tiles.push_back({m.fonts[i].name, &fonts[i].page});
        // Takes every third frame to keep the sheet short: an animation of 8 frames shows 0, 3 and
        // 6. The filter is matched against the whole label, so it can also pick out a frame
        // number.
        for (size_t i = 0; i < m.animations.size(); ++i)
            for (size_t f = 0; f < animFrames[i].size(); f += 3) {
                std::string label = m.animations[i].name + " frame " + std::to_string(f);
                if (o.contactFilter.empty() || label.find(o.contactFilter) != std::string::npos)
                    tiles.push_back({label, &animFrames[i][f]});
            }
        if (o.contactPage >= 0) {
            // Both ends are clamped to the number of tiles. With 120 tiles page 2 holds 100 to
            // 119, and page 3 is empty and gives a blank sheet.
            size_t from = std::min(tiles.size(), static_cast<size_t>(o.contactPage) * 50),
                   to = std::min(tiles.size(), from + 50);
            tiles = std::vector<Tile>(tiles.begin() + static_cast<long>(from),
                                      tiles.begin() + static_cast<long>(to));
        }
        Canvas sheet = contactSheet(tiles);
        if (!writePng(o.contactSheet, sheet)) return 1;
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (writing)
        std::fprintf(stderr, "assetgen: %zu files in %s in %.1f s\n", generatedFiles(m).size(),
                     o.outDir.c_str(), secs);
    // One counted failure is enough for exit code 1, even though the other files were written.
    return gErrors.load() == 0 ? 0 : 1;
}

}  // namespace assetgen
