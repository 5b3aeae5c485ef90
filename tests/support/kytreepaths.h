#pragma once

// The folders of this clone's source and build trees, joined to a path relative to them. The
// answer stays valid for the life of the program; the same relative text gives the same pointer.
const char* kyBuildPath(const char* relative);
const char* kySourcePath(const char* relative);
