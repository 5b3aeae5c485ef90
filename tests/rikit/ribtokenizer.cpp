/*
 * Splits RIB text into requests, each with the values that follow it up to the next request.
 * tokenizeRib() walks the text once with a Reader, whose position and line number its methods
 * share and advance: a letter starts a request name, and anything else is read as a value of the
 * latest request. Numbers stay as written and are converted only when asked for. ribNamedFiles()
 * then works on the finished list of requests.
 */
#include "ribtokenizer.h"

#include <cctype>
#include <cstdlib>

double RibValue::number() const
{
    return std::strtod(text.c_str(), nullptr);
}

// Converts straight from the text, so the value is rounded once to float and not first to double
// and then again.
float RibValue::asFloat() const
{
    return std::strtof(text.c_str(), nullptr);
}

namespace {

// Methods that return false leave the reason in error. The text is held by reference and must
// outlive the reader.
struct Reader
{
    const std::string& s;
    size_t i = 0;
    int line = 1;
    std::string error;

    void skipSpace()
    {
        while (i < s.size()) {
            if (s[i] == '\n') {
                ++line;
                ++i;
            } else if (std::isspace(static_cast<unsigned char>(s[i]))) {
                ++i;
            } else if (s[i] == '#') {
                // Stops on the newline without consuming it, so that the branch above counts the
                // line.
                while (i < s.size() && s[i] != '\n')
                    ++i;
            } else {
                break;
            }
        }
    }

    bool string(RibValue& v)
    {
        ++i; // the opening quote
        v.kind = RibValue::String;
        while (i < s.size() && s[i] != '"') {
            char c = s[i++];
            if (c == '\n') {
                error = "newline inside a string";
                return false;
            }
            if (c == '\\') {
                // A backslash as the last character leaves the loop and ends as an unterminated
                // string.
                if (i >= s.size())
                    break;
                const char e = s[i++];
                switch (e) {
                case 'n': c = '\n'; break;
                case 'r': c = '\r'; break;
                case 't': c = '\t'; break;
                case 'b': c = '\b'; break;
                case 'f': c = '\f'; break;
                case '\\': c = '\\'; break;
                case '"': c = '"'; break;
                // The continue goes on with the enclosing loop, so neither the backslash nor the
                // newline reaches the text.
                case '\n': ++line; continue; // a continued line
                default:
                    if (e >= '0' && e <= '7') {
                        int code = e - '0';
                        // Takes at most two more octal digits: \101 gives 1 * 64 + 0 * 8 + 1 = 65,
                        // an A, and in \1014 the 4 is an ordinary character.
                        for (int k = 0; k < 2 && i < s.size() && s[i] >= '0' && s[i] <= '7'; ++k)
                            code = code * 8 + (s[i++] - '0');
                        c = char(code);
                    } else {
                        c = e;
                    }
                }
            }
            v.text += c;
        }
        if (i >= s.size()) {
            error = "unterminated string";
            return false;
        }
        ++i;
        return true;
    }

    bool number(RibValue& v)
    {
        const size_t b = i;
        if (s[i] == '-' || s[i] == '+')
            ++i;
        // A sign belongs to the number only at its start or right after an exponent letter: 1e-5
        // is one number, while 1-2 stops after the 1 and leaves -2 as the next value.
        while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '.' || s[i] == 'e' ||
                                s[i] == 'E' || ((s[i] == '-' || s[i] == '+') && (s[i - 1] == 'e' || s[i - 1] == 'E'))))
            ++i;
        v.kind = RibValue::Number;
        v.text = s.substr(b, i - b);
        char* end = nullptr;
        std::strtod(v.text.c_str(), &end);
        // The loop above gathers characters loosely, so strtod must use up all of them: 1.2.3 is
        // gathered whole, but conversion ends after 1.2 and it is refused. Empty text means that
        // no number began here.
        if (v.text.empty() || end != v.text.c_str() + v.text.size()) {
            error = "malformed number \"" + v.text + "\"";
            return false;
        }
        return true;
    }

    bool value(RibValue& v)
    {
        skipSpace();
        if (i >= s.size()) {
            error = "value expected";
            return false;
        }
        const char c = s[i];
        if (c == '"')
            return string(v);
        if (c == '[') {
            ++i;
            v.kind = RibValue::Array;
            for (;;) {
                skipSpace();
                if (i < s.size() && s[i] == ']') {
                    ++i;
                    return true;
                }
                RibValue e;
                // An array directly inside an array is refused before value() is called again, so
                // the recursion goes one level deep at most.
                if (i >= s.size() || s[i] == '[' || !value(e)) {
                    // Keeps the more exact reason that a failed element has already set.
                    if (error.empty())
                        error = "malformed array";
                    return false;
                }
                v.elements.push_back(std::move(e));
            }
        }
        return number(v);
    }
};

} // namespace

// Requests are appended to out, and those read before an error stay there.
bool tokenizeRib(const std::string& text, std::vector<RibRequest>& out, std::string& error)
{
    Reader r{text};
    for (;;) {
        r.skipSpace();
        if (r.i >= text.size())
            return true;
        const char c = text[r.i];
        if (std::isalpha(static_cast<unsigned char>(c))) {
            RibRequest q;
            // Taken before the name is read, so it is the line the request starts on.
            q.line = r.line;
            while (r.i < text.size() && std::isalnum(static_cast<unsigned char>(text[r.i])))
                q.name += text[r.i++];
            out.push_back(std::move(q));
            continue;
        }
        if (out.empty()) {
            error = "a value before the first request";
            return false;
        }
        RibValue v;
        if (!r.value(v)) {
            error = "line " + std::to_string(r.line) + ": " + r.error;
            return false;
        }
        // Values join the latest request, even across line breaks, since only a new name ends an
        // argument list.
        out.back().args.push_back(std::move(v));
    }
}

namespace {

// Walks arrays depth first, which keeps the order of the text: "wood.tdl" is taken, "P" has no dot
// and "a b.tdl" has a space. A name that occurs twice is listed twice.
void collectNamedFiles(const RibValue& v, std::vector<std::string>& out)
{
    if (v.kind == RibValue::Array)
        for (const RibValue& e : v.elements)
            collectNamedFiles(e, out);
    else if (v.kind == RibValue::String && v.text.find('.') != std::string::npos &&
             v.text.find(' ') == std::string::npos)
        out.push_back(v.text);
}

} // namespace

std::vector<std::string> ribNamedFiles(const std::vector<RibRequest>& requests)
{
    std::vector<std::string> out;
    for (const RibRequest& q : requests)
        if (q.name != "Display")
            for (const RibValue& v : q.args)
                collectNamedFiles(v, out);
    return out;
}
