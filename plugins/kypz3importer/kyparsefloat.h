#pragma once

// The one number reader of the Poser, OBJ and MTL text formats. A token of digits with any number
// of signs and points and an optional exponent ("e" or "E" followed by another such token) gives
// its value in single precision; a token with any other byte gives 0. All digits are gathered as
// one mantissa, rounded to single precision at every step, the exponent scales it, and the places
// after the point are divided out last, one at a time. A sign anywhere makes the value negative.
float parseFloat(const char* token);

// A number that is no finite value reads as 0 through the checked forms below: one too large for
// single precision ("1e40", or a finite one that the scale takes beyond it), and the words of
// non-numbers ("nan", "inf", "infinity", signed or not, in any case).
bool isNonFiniteWord(const char* token);
// The token's value times scale; false and 0 when that is no finite value.
bool parseFiniteFloat(const char* token, float scale, float& value);

// Hears of every number that the watched form below read as 0 for not being finite, on the
// thread it was set on.
class KyNumberWatch
{
public:
    virtual ~KyNumberWatch() = default;
    virtual void nonFinite() = 0;
};

// Sets the thread's watch for its lifetime; the one before comes back at its end.
class KyNumberWatchScope
{
public:
    explicit KyNumberWatchScope(KyNumberWatch* watch);
    ~KyNumberWatchScope();
    KyNumberWatchScope(const KyNumberWatchScope&) = delete;
    KyNumberWatchScope& operator=(const KyNumberWatchScope&) = delete;

private:
    KyNumberWatch* m_previous;
};

// parseFiniteFloat for readers that do not follow every number themselves: a number that is no
// finite value tells the thread's watch, if any, and reads as 0.
float parseWatchedFloat(const char* token, float scale = 1.0f);
