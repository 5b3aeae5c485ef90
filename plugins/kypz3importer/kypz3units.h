#pragma once

// Poser lengths to centimetres, and degrees to radians cut to eight decimals, as Poser content
// expects them.
inline constexpr float kyPz3Units = 243.84f;
inline constexpr float kyPz3DegreesToRadians = 0.01745329f;
