#pragma once

// The one number reader of the Poser, OBJ and MTL text formats. A token of digits with any number
// of signs and points and an optional exponent ("e" or "E" followed by another such token) gives
// its value in single precision; a token with any other byte gives 0. All digits are gathered as
// one mantissa, rounded to single precision at every step, the exponent scales it, and the places
// after the point are divided out last, one at a time. A sign anywhere makes the value negative.
float parseFloat(const char* token);
