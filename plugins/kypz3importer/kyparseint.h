#pragma once

// The integer fields of the Poser, OBJ and MTL text formats: read as atoi reads them (leading
// blanks, a sign, the digits up to the first other byte; 0 without digits), except that a value
// beyond the int range is clamped to it.
int parseInt(const char* token);
// The same, with *end after the last byte read (token itself when there were no digits).
int parseInt(const char* token, const char** end);
