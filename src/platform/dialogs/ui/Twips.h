#pragma once
// Old layouts are given in twips; the screen has 15 twips to a pixel.
constexpr int twips(int t) {
    return (t + 7) / 15;
}
