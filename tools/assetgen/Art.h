// Art: the painters behind every generated picture (fruit, obstacles, buttons, icons,
// panels, effects), drawn from shapes so that any size stays crisp.
#pragma once

#include <string>

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Text.h"

namespace assetgen {

// Fruit and board pieces, by what they show.
enum class Fruit {
    Grey,
    Strawberry,
    Watermelon,
    Banana,
    Kiwi,
    GreenApple,
    Plum,
    Rainbow,
    Orange,
    Pomegranate,
    Mango,
    DragonFruit,
    Pear,
    Lemon,
    Peach,
    GreenPeach,
    IceCrystal,
    Bomb,
    Key
};

// The classic kinds 0..9 and the slice kinds 1..9.
Fruit classicFruit(int kind);
Fruit sliceFruit(int kind);
// Main colour of a fruit (juice, highlights) and of its cut flesh.
Col fruitColour(Fruit f);
Col fleshColour(Fruit f);

// Draws a fruit of nominal diameter `size` centred on `c`.
void drawFruit(Canvas& cv, Fruit f, V2 c, float size);
// Half of a fruit with its cut face; left = true for the left half.
Canvas fruitHalf(Fruit f, bool left, int size);
// A fruit that is also a bomb (classic): the fruit with an iron cap and a lit fuse.
void drawFruitBomb(Canvas& cv, Fruit f, V2 c, float size);
// The slice mode's cut-all special: the fruit in a golden glowing ring.
void drawSuperFruit(Canvas& cv, Fruit f, V2 c, float size);
// A plain round bomb with fuse and spark.
void drawBomb(Canvas& cv, V2 c, float size, bool lit = true);

// Icons drawn in white-ish on buttons (size = icon box).
enum class Icon {
    Play,
    Home,
    Replay,
    Next,
    Back,
    Close,
    Music,
    Sound,
    Pause,
    Crown,
    Share,
    Rate,
    Video,
    SignIn,
    Check,
    Lock,
    Gift,
    Menu,
    Slice
};
void drawIcon(Canvas& cv, Icon icon, V2 c, float size, Col col);
// A red "off" slash across a circle, laid over a switch button.
void drawOffSlash(Canvas& cv, V2 c, float size);

// A glossy rounded plate: the base of every button. `pressed` darkens it and lowers the
// face by 2 px; `disabled` greys it.
struct Plate {
    Col base = hex(0x35C84A);
    float radius = 20;
    bool round = false;  // circle instead of rounded rectangle
    bool pressed = false;
    bool disabled = false;
};
// Plate filling the canvas (less a margin for the shadow); returns the face centre.
V2 drawPlate(Canvas& cv, const Plate& p);

// Panels and boards: a soft cream card with a coloured frame and an optional ribbon title.
void drawPanel(Canvas& cv, V2 c, V2 half, Col frame, Col inner, float radius = 26);
void drawRibbon(Canvas& cv, V2 c, float width, float height, Col col, const std::string& text,
                float textSize);

// Text styles shared by banners and labels.
TextStyle bannerStyle(float size);  // golden yellow, brown outline
TextStyle coolStyle(float size);    // aqua-white, navy outline
TextStyle warmStyle(float size);    // orange-red, dark red outline
TextStyle plainStyle(float size, Col fill, Col outline);
TextStyle buttonTextStyle(float size);  // white with a dark outline of the plate

// Glows, rings and stars.
void drawStar(Canvas& cv, V2 c, float r, Col fill, Col outline, bool shine = true);
void drawLightRays(Canvas& cv, V2 c, float r, int rays, Col col);
void drawSparkle(Canvas& cv, V2 c, float r, Col col);

}  // namespace assetgen
