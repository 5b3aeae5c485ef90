#pragma once

// One key of a colour gradient: where it sits along the gradient and its colour as 0xAARRGGBB.
struct KyColorKey
{
    float value = 0.0f;
    unsigned int color = 0;

    bool operator==(const KyColorKey& other) const
    {
        return value == other.value && color == other.color;
    }
};
