#pragma once

class KyNumericProperty;

// One driving property of a legacy property link with its scale and offset.
struct KyPropLink
{
    // Not owned; null until the file's reference is resolved.
    KyNumericProperty* property = nullptr;
    float scalar = 0.0f;
    float addend = 0.0f;
};
