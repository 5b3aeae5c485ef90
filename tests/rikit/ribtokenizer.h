#pragma once
// A reader of RIB text for the tests, written from the published grammar and sharing nothing
// with rikit: requests, numbers, strings with their escapes, arrays and comments.
#include <string>
#include <vector>

struct RibValue
{
    enum Kind { Number, String, Array } kind = Number;
    std::string text;                // the number as written, or the string's characters
    std::vector<RibValue> elements;  // of an array
    double number() const;
    float asFloat() const;
};

struct RibRequest
{
    std::string name;
    std::vector<RibValue> args;
    int line = 0;
};

// Reads every request; false (with the reason) on malformed text.
bool tokenizeRib(const std::string& text, std::vector<RibRequest>& out, std::string& error);

// The strings of every request but Display that read as file names (a dot, no space), in order,
// also inside arrays.
std::vector<std::string> ribNamedFiles(const std::vector<RibRequest>& requests);
