#pragma once

// The preset writer's three choices, kept in the settings group "WarpFieldFilter"; each is true
// until the options page stores otherwise.
struct KyWarpFieldSettings
{
    bool saveAll = true;
    bool saveAllConformers = true;
    bool saveCurFrame = true;

    static KyWarpFieldSettings read();
    void write() const;
};
