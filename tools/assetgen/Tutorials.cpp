/*
 * Words a tutorial step and paints it as a 480 by 800 picture. tutorialPicture asks tutorialText
 * for the sentence, which comes from the level design when it has one for that step and otherwise
 * from built-in lessons. Steps count from 1 while t.paths counts from 0, so both functions read
 * the path at step - 1. The target names serve the filled placeholders as well as the built-in
 * goal sentence, so the two agree in wording.
 */
#include "tools/assetgen/Tutorials.h"

#include <algorithm>

#include "tools/assetgen/Art.h"

namespace assetgen {

namespace {

// What the level's targets ask for, in words: "55 green apples and 30 bananas".
std::string targetWords(const TutorialLevel& t) {
    // Indexed by fruit kind. targetWords reads entries 1 to 9 only, so entry 0 just keeps the
    // index equal to the kind.
    static const char* fruitNames[10] = {"grey fruit", "strawberries", "watermelons", "bananas",
                                         "kiwis",      "green apples", "plums",       "rainbow fruit",
                                         "kiwis",      "oranges"};
    std::vector<std::string> parts;
    // A kind with no words here is skipped, so the result can be empty; tutorialText then falls
    // back on the score sentence.
    for (auto [kind, count] : t.targets) {
        std::string what;
        if (kind >= 1 && kind <= 9)
            what = fruitNames[kind];
        else if (kind == 15)
            what = count == 1 ? "key" : "keys";
        else if (kind == 16)
            what = count == 1 ? "ground patch" : "ground patches";
        else if (kind == 20)
            what = "ice";
        else
            continue;
        parts.push_back(std::to_string(count) + " " + what);
    }
    std::string s;
    for (size_t i = 0; i < parts.size(); ++i) {
        // Commas between the parts and "and" before the last: three parts give "a, b and c", two
        // give "a and b".
        if (i > 0) s += (i + 1 == parts.size()) ? " and " : ", ";
        s += parts[i];
    }
    return s;
}

// Fills the placeholders the level design wrote (readTutorials has checked them).
std::string filled(std::string text, const TutorialLevel& t) {
    auto put = [&](const std::string& name, const std::string& value) {
        // The search goes on after the inserted value, so a value holding the placeholder's own
        // name could not loop for ever.
        for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size()))
            text.replace(at, name.size(), value);
    };
    put("{targets}", targetWords(t));
    put("{score}", std::to_string(t.score));
    return text;
}

// An empty result means there is no lesson for this thing, and the caller goes on to the next new
// one.
std::string lessonFor(const std::string& thing) {
    if (thing == "ice") return "Match fruit standing on the ice to break it!";
    if (thing == "double ice") return "Thick ice needs two matches on top of it to break.";
    if (thing == "wood") return "Match fruit right next to a wooden crate to smash it!";
    if (thing == "big wood") return "Crates with iron bands take two hits to break.";
    if (thing == "key") return "Bring the golden key down to the glowing portal at the bottom!";
    if (thing == "ground") return "Break all the ice over a soil patch to dig it up!";
    if (thing == "lock") return "Chained fruit still swap: a match breaks the chain and leaves the fruit.";
    if (thing == "bomb") return "Bombs count down every move: match them before they reach 0!";
    if (thing == "stripe") return "Match a striped fruit to clear its whole row or column!";
    if (thing == "score") return "Reach the target score before your moves run out!";
    return "";
}

}  // namespace

std::string tutorialText(const TutorialLevel& t, int step) {
    // True when this step has a path with at least one cell. Only the upper end is checked, so
    // step must be 1 or more.
    bool finger = step - 1 < static_cast<int>(t.paths.size()) && !t.paths[step - 1].empty();
    std::string text;
    if (auto it = t.sentences.find(step); it != t.sentences.end()) {
        text = filled(it->second, t);
    } else if (step == 1) {
        // The first new thing that has a lesson wins; the rest are not mentioned.
        for (const std::string& thing : t.newThings) {
            text = lessonFor(thing);
            if (!text.empty()) break;
        }
        if (text.empty() && t.level == 1) text = "Swap two fruits side by side to line up 3 of a kind!";
        if (text.empty()) {
            // The length of the traced path picks the lesson: 4 cells teach the striped fruit, 5
            // or more the rainbow. Without a finger n is 0 and the general sentence is used.
            size_t n = finger ? t.paths[0].size() : 0;
            if (n == 4)
                text = "Line up 4 fruits to make a striped fruit!";
            else if (n >= 5)
                text = "Line up 5 fruits to make a rainbow fruit!";
            else
                text = "Swap two fruits side by side to line up 3 or more of a kind!";
        }
    } else if (step == 2) {
        std::string goal = targetWords(t);
        text = t.scoreTarget || goal.empty()
                   ? "Every match scores points. Keep going to reach the target!"
                   : "To win, collect " + goal + ". The top bar counts what is left.";
    } else {
        text = "Score more to light up to 3 stars and win a gold medal!";
    }
    if (finger) text += " Follow the finger.";
    return text;
}

Canvas tutorialPicture(const TutorialLevel& t, int step) {
    Canvas c(480, 800);
    std::vector<TutorialCell> cells;
    if (step - 1 < static_cast<int>(t.paths.size())) cells = t.paths[step - 1];
    // Dim everything but the traced cells.
    Sdf holes = [](V2) { return 1e9f; };
    // Cell y counts up from the bottom and picture y down from the top, hence 800 - y: a cell at y
    // 130 is cut out at row 670. The start shape is far away everywhere, so with no cells the
    // whole picture is dimmed.
    for (const TutorialCell& cell : cells)
        holes = unite(holes, roundRect({cell.x, 800 - cell.y}, {31, 31}, 10));
    c.fill(subtract(roundRect({240, 400}, {240, 400}, 0), holes), Col{0, 0, 0, 0.58f});
    for (const TutorialCell& cell : cells) {
        // A band from 30 to 33 pixels off the centre, which straddles the edge of the 31 pixel
        // hole.
        Sdf frame = subtract(roundRect({cell.x, 800 - cell.y}, {33, 33}, 11),
                             roundRect({cell.x, 800 - cell.y}, {30, 30}, 10));
        c.glow(frame, 4, rgb(255, 240, 150, 0.6f));
        c.fill(frame, hex(0xFFE14A));
    }
    // The lesson on a card under the board (its lowest row ends at picture y 670): over the
    // board it would hide the cells the finger traces, over the top it would hide the bar the
    // goal step points at. The fruit badge has its own column, clear of the words.
    float cy = 736;
    Sdf card = roundRect({240, cy}, {228, 58}, 22);
    c.shadow(card, {0, 4}, 6, rgb(0, 0, 0, 0.5f));
    c.fill(grow(card, 3), hex(0x5A2A8A));
    c.fill(card, linear({0, cy - 58}, hex(0xFFFFFF), {0, cy + 58}, hex(0xF2E6FF)));
    drawFruit(c, Fruit::Strawberry, {50, cy}, 46);
    TextStyle st = plainStyle(24, hex(0x7A3AC0), hex(0xFFFFFF));
    st.outlineWidth = 2;
    st.shadow.a = 0;
    st.gloss = false;
    // The text box runs from x 84 to 448, to the right of the badge centred at x 50.
    drawParagraph(c, tutorialText(t, step), {266, cy + 1}, {364, 104}, st);
    return c;
}

}  // namespace assetgen
