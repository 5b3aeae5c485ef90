/*
 * Turns Shading Language source into a description of its one shader: type, name, parameters with
 * constant defaults, annotations and a standard model to render it as. The Preprocessor reads the
 * file and its includes, expands macros line by line and leaves one flat token list. The Parser
 * then walks that list, working out constant expressions as it goes. Bodies are parsed for their
 * syntax and leave nothing in the description. The parser refers to the preprocessor's tokens, so
 * preprocessing must be finished first and its object must outlive the parser. Errors of both
 * stages are thrown as CompileError and caught in compileShaderSource.
 */
#include "slcompiler.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <sys/stat.h>

namespace rikit {

namespace {

// Each bound turns one kind of runaway input into an error message. The token bound is 4 * 1048576
// = 4194304 and counts the whole source with its includes, after expansion.
constexpr int kMaxIncludeDepth = 32;
constexpr int kMaxExpansionDepth = 64;
constexpr size_t kMaxTokens = 4u << 20;
// Counts live Depth guards, not levels in the source: a pair of parentheses takes two, one in
// expression and one in unary.
constexpr int kMaxNesting = 256;

enum class Tok : uint8_t { End, Ident, Number, String, Punct };

// For a string, text holds the characters with escapes undone and without quotes. The file is an
// index into Preprocessor::files and lines count from 1. A default token has the kind End, which
// peek returns past the end of the list.
struct Token
{
    Tok kind = Tok::End;
    std::string text;
    double number = 0;
    int file = 0;
    int line = 0;
};

// Carries the finished message, so whoever throws it must already have put in the place in the
// source.
struct CompileError
{
    std::string message;
};

// Splits one logical line into tokens.
class Lexer
{
public:
    // The text is held by reference and must outlive the lexer.
    Lexer(const std::string& s, int file, int line) : m_s(s), m_file(file), m_line(line) {}

    // False on a malformed token (message in err).
    bool run(std::vector<Token>& out, std::string& err, bool& inComment)
    {
        size_t i = 0;
        const size_t n = m_s.size();
        while (i < n) {
            // The flag belongs to the caller, who passes the same one for each line of a file.
            // That is how a block comment runs on over several lines.
            if (inComment) {
                const size_t e = m_s.find("*/", i);
                if (e == std::string::npos)
                    return true;
                inComment = false;
                i = e + 2;
                continue;
            }
            const char c = m_s[i];
            if (std::isspace(static_cast<unsigned char>(c))) {
                ++i;
            } else if (c == '/' && i + 1 < n && m_s[i + 1] == '/') {
                return true;
            } else if (c == '/' && i + 1 < n && m_s[i + 1] == '*') {
                inComment = true;
                i += 2;
            } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '$') {
                size_t j = i;
                while (j < n && (std::isalnum(static_cast<unsigned char>(m_s[j])) || m_s[j] == '_' || m_s[j] == '$'))
                    ++j;
                push(out, Tok::Ident, m_s.substr(i, j - i));
                i = j;
            } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                       (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(m_s[i + 1])))) {
                size_t j = i;
                while (j < n && std::isdigit(static_cast<unsigned char>(m_s[j])))
                    ++j;
                if (j < n && m_s[j] == '.') {
                    ++j;
                    while (j < n && std::isdigit(static_cast<unsigned char>(m_s[j])))
                        ++j;
                }
                // An exponent is taken only when a digit follows it: 2e-3 is one token, while 2em
                // gives the number 2 and the name em.
                if (j < n && (m_s[j] == 'e' || m_s[j] == 'E')) {
                    size_t k = j + 1;
                    if (k < n && (m_s[k] == '+' || m_s[k] == '-'))
                        ++k;
                    if (k < n && std::isdigit(static_cast<unsigned char>(m_s[k]))) {
                        while (k < n && std::isdigit(static_cast<unsigned char>(m_s[k])))
                            ++k;
                        j = k;
                    }
                }
                Token t;
                t.kind = Tok::Number;
                t.text = m_s.substr(i, j - i);
                t.number = std::strtod(t.text.c_str(), nullptr);
                t.file = m_file;
                t.line = m_line;
                out.push_back(std::move(t));
                i = j;
            } else if (c == '"') {
                std::string v;
                size_t j = i + 1;
                bool closed = false;
                while (j < n) {
                    char d = m_s[j++];
                    if (d == '"') {
                        closed = true;
                        break;
                    }
                    // An escape that is not listed stands for the character itself, which covers
                    // the quote and the backslash.
                    if (d == '\\' && j < n) {
                        const char e = m_s[j++];
                        switch (e) {
                        case 'n': d = '\n'; break;
                        case 't': d = '\t'; break;
                        case 'r': d = '\r'; break;
                        default: d = e; break;
                        }
                    }
                    v += d;
                }
                if (!closed) {
                    err = "unterminated string";
                    return false;
                }
                push(out, Tok::String, v);
                i = j;
            } else {
                // A pair wins over its first character, so a<=b holds <= and not < and =. The
                // signs & and | are valid only doubled: alone they are missing from kSingles and
                // are refused.
                static const char* const kTwo[] = {"==", "!=", "<=", ">=", "&&", "||", "+=", "-=", "*=", "/=", "##"};
                std::string p(1, c);
                if (i + 1 < n) {
                    const std::string two = m_s.substr(i, 2);
                    for (const char* t : kTwo)
                        if (two == t)
                            p = two;
                }
                static const std::string kSingles = "+-*/^.,;:?!<>=(){}[]#";
                if (p.size() == 1 && kSingles.find(c) == std::string::npos) {
                    err = std::string("unexpected character '") + (std::isprint(static_cast<unsigned char>(c)) ? std::string(1, c) : "?") + "'";
                    return false;
                }
                push(out, Tok::Punct, p);
                i += p.size();
            }
        }
        return true;
    }

private:
    void push(std::vector<Token>& out, Tok k, std::string text)
    {
        Token t;
        t.kind = k;
        t.text = std::move(text);
        t.file = m_file;
        t.line = m_line;
        out.push_back(std::move(t));
    }
    const std::string& m_s;
    int m_file, m_line;
};

// The flag tells a macro F() without parameters from a plain F, since params is empty for both.
// The body is kept as written, unexpanded.
struct Macro
{
    bool function = false;
    std::vector<std::string> params;
    std::vector<Token> body;
};

// Macros, conditions and the token list are shared by the main file and its includes, so a macro
// defined in an include holds after it. An object serves one run: a thrown error leaves its stacks
// as they were at that moment.
class Preprocessor
{
public:
    Preprocessor(const SlFileReader& reader, std::vector<std::string> includeDirs)
        : m_reader(reader), m_dirs(std::move(includeDirs))
    {
    }

    // Tokens refer to these entries by index, so entries are only appended. A file included twice
    // gets two entries.
    std::vector<std::string> files;
    std::vector<Token> tokens;
    std::vector<std::pair<std::string, std::string>> annotations;

    // The file index -1 marks the main file, which no #include line stands behind. It decides the
    // message when the file cannot be read.
    void run(const std::string& path) { include(path, 0, -1, 0); }

    [[noreturn]] void fail(int file, int line, const std::string& msg)
    {
        throw CompileError{(file >= 0 && file < int(files.size()) ? files[size_t(file)] : std::string("?")) + ":" +
                           std::to_string(line) + ": " + msg};
    }

private:
    // Appends the tokens of one file to the shared list. An #include comes back here through
    // directive, so the included tokens land exactly where the directive stands.
    void include(const std::string& path, int depth, int fromFile, int fromLine)
    {
        if (depth > kMaxIncludeDepth)
            fail(fromFile, fromLine, "includes nest deeper than " + std::to_string(kMaxIncludeDepth));
        // Only files still being read are on the stack, so including a file twice in a row is
        // allowed, while a file that reaches itself is refused. Paths are compared as text.
        for (const std::string& open : m_stack)
            if (open == path)
                fail(fromFile, fromLine, "\"" + path + "\" includes itself");
        std::string text;
        if (!m_reader(path, text)) {
            if (fromFile < 0)
                throw CompileError{path + ": cannot read the file"};
            fail(fromFile, fromLine, "cannot read \"" + path + "\"");
        }
        const int file = int(files.size());
        files.push_back(path);
        m_stack.push_back(path);
        // Conditions opened by the including files lie below this mark. The check at the end makes
        // each file close the ones it opened.
        const size_t condDepth = m_cond.size();
        bool inComment = false;
        size_t pos = 0;
        int line = 0;
        // The last line needs no line feed. For "a\nb", of size 3, pos goes from 0 to 2 and then
        // to 4, which ends the loop.
        while (pos <= text.size()) {
            // One logical line, with its continuations.
            std::string logical;
            // All tokens of a continued line carry the number of its first line, while line goes
            // on counting the lines of the file.
            const int startLine = line + 1;
            for (;;) {
                size_t nl = text.find('\n', pos);
                std::string l = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
                // The carriage return goes before the test for a backslash, which would otherwise
                // not be the last character in a file with CRLF line ends.
                if (!l.empty() && l.back() == '\r')
                    l.pop_back();
                ++line;
                pos = nl == std::string::npos ? text.size() + 1 : nl + 1;
                // With no line left to join, pos is already past the end and substr would throw,
                // so a backslash at the very end of the file stays in the text.
                if (!l.empty() && l.back() == '\\' && pos <= text.size()) {
                    l.pop_back();
                    logical += l;
                    continue;
                }
                logical += l;
                break;
            }
            size_t first = logical.find_first_not_of(" \t");
            // Inside a block comment a line that starts with # is comment text and not a
            // directive.
            if (!inComment && first != std::string::npos && logical[first] == '#') {
                directive(logical.substr(first + 1), file, startLine, depth);
                continue;
            }
            // Ordinary lines in a skipped branch are not split into tokens, so they need not be
            // well formed.
            if (!active()) {
                continue;
            }
            std::vector<Token> raw;
            std::string err;
            Lexer lx(logical, file, startLine);
            if (!lx.run(raw, err, inComment))
                fail(file, startLine, err);
            // Only this logical line is handed over, so a macro call must close its parenthesis on
            // the line where it opens, continuations included.
            std::set<std::string> hidden;
            expand(raw, 0, hidden, tokens);
            if (tokens.size() > kMaxTokens)
                fail(file, startLine, "the source is too long");
        }
        if (m_cond.size() != condDepth)
            fail(file, line, "#if without #endif");
        m_stack.pop_back();
    }

    // A branch counts only if every branch around it is being taken too. With no condition open
    // the text is active.
    bool active() const
    {
        for (const auto& c : m_cond)
            if (!c.taking)
                return false;
        return true;
    }

    void directive(const std::string& rest, int file, int line, int depth)
    {
        std::vector<Token> t;
        std::string err;
        bool comment = false;
        Lexer lx(rest, file, line);
        if (!lx.run(t, err, comment))
            fail(file, line, err);
        if (t.empty())
            return;
        // The conditional directives come first and are handled in skipped text as well, otherwise
        // a nested #endif would close the wrong condition.
        const std::string name = t[0].text;
        if (name == "ifdef" || name == "ifndef") {
            if (t.size() < 2 || t[1].kind != Tok::Ident)
                fail(file, line, "#" + name + " without a name");
            const bool def = m_macros.count(t[1].text) != 0;
            const bool take = active() && (name == "ifdef" ? def : !def);
            // An entry is pushed even when the surrounding text is skipped, so that the matching
            // #endif has one to pop.
            m_cond.push_back({take, take, false});
            return;
        }
        if (name == "if") {
            bool take = false;
            // In skipped text the condition is not evaluated, so a malformed one raises no error
            // there.
            if (active()) {
                size_t i = 1;
                take = evalCondition(t, i, file, line) != 0;
            }
            m_cond.push_back({take, take, false});
            return;
        }
        if (name == "elif") {
            if (m_cond.empty() || m_cond.back().sawElse)
                fail(file, line, "#elif without #if");
            Cond& c = m_cond.back();
            // The innermost entry is left out on purpose. It describes the branch that has just
            // ended, and what matters here is whether the text around the whole #if is active.
            bool outer = true;
            for (size_t k = 0; k + 1 < m_cond.size(); ++k)
                outer = outer && m_cond[k].taking;
            size_t i = 1;
            // The order of the tests matters: once an earlier branch was taken, the condition is
            // not evaluated at all.
            const bool take = outer && !c.taken && evalCondition(t, i, file, line) != 0;
            c.taking = take;
            c.taken = c.taken || take;
            return;
        }
        if (name == "else") {
            if (m_cond.empty() || m_cond.back().sawElse)
                fail(file, line, "#else without #if");
            Cond& c = m_cond.back();
            bool outer = true;
            for (size_t k = 0; k + 1 < m_cond.size(); ++k)
                outer = outer && m_cond[k].taking;
            c.taking = outer && !c.taken;
            // With sawElse set, a later #elif or a second #else is refused.
            c.taken = true;
            c.sawElse = true;
            return;
        }
        if (name == "endif") {
            if (m_cond.empty())
                fail(file, line, "#endif without #if");
            m_cond.pop_back();
            return;
        }
        // The directives from here on have effects of their own, so in skipped text they do
        // nothing, and an unknown one is not an error there.
        if (!active())
            return;
        if (name == "include") {
            if (t.size() < 2)
                fail(file, line, "#include without a file");
            std::string target;
            if (t[1].kind == Tok::String) {
                target = t[1].text;
            } else if (t[1].text == "<") {
                // The lexer has already split the name, so it is put together again: noise.h
                // arrives as noise, . and h.
                for (size_t i = 2; i < t.size() && t[i].text != ">"; ++i)
                    target += t[i].text;
            } else {
                fail(file, line, "#include takes a quoted file name");
            }
            // The path is resolved to a string of its own before include appends to files, which
            // may move the entry passed to resolve.
            include(resolve(target, files[size_t(file)]), depth + 1, file, line);
            return;
        }
        if (name == "define") {
            if (t.size() < 2 || t[1].kind != Tok::Ident)
                fail(file, line, "#define without a name");
            Macro m;
            size_t i = 2;
            // A function-like macro has its parenthesis right after the name.
            const size_t nameEnd = rest.find(t[1].text) + t[1].text.size();
            if (t.size() > 2 && t[2].text == "(" && nameEnd < rest.size() && rest[nameEnd] == '(') {
                m.function = true;
                i = 3;
                while (i < t.size() && t[i].text != ")") {
                    if (t[i].kind == Tok::Ident)
                        m.params.push_back(t[i].text);
                    else if (t[i].text != ",")
                        fail(file, line, "malformed macro parameters");
                    ++i;
                }
                if (i >= t.size())
                    fail(file, line, "macro parameters without ')'");
                ++i;
            }
            // Macros named in the body are looked up when this one is used, so they may be defined
            // later. A second #define of a name replaces the first without a message.
            m.body.assign(t.begin() + long(i), t.end());
            m_macros[t[1].text] = std::move(m);
            return;
        }
        if (name == "undef") {
            if (t.size() >= 2)
                m_macros.erase(t[1].text);
            return;
        }
        if (name == "pragma") {
            if (t.size() >= 4 && t[1].text == "annotation" && t[2].kind == Tok::String && t[3].kind == Tok::String)
                annotations.push_back({t[2].text, t[3].text});
            return;
        }
        if (name == "error")
            fail(file, line, "#error" + (rest.size() > 5 ? rest.substr(5) : std::string()));
        if (name == "line" || name == "ident" || name == "warning")
            return;
        fail(file, line, "unknown directive #" + name);
    }

    // Works in three steps: defined is replaced by 1 or 0, macros are expanded, and the cond
    // methods compute the value. Index i is the first token after the directive's name.
    long evalCondition(const std::vector<Token>& t, size_t& i, int file, int line)
    {
        // Expand first, keeping defined() apart.
        std::vector<Token> in;
        for (size_t k = i; k < t.size(); ++k) {
            // The name has to be taken before expansion. With X defined as 5, defined(X) would
            // otherwise turn into defined(5), which has no name to look up.
            if (t[k].text == "defined") {
                bool paren = k + 1 < t.size() && t[k + 1].text == "(";
                const size_t nameAt = k + (paren ? 2 : 1);
                if (nameAt >= t.size() || t[nameAt].kind != Tok::Ident)
                    fail(file, line, "defined without a name");
                Token v;
                v.kind = Tok::Number;
                v.number = m_macros.count(t[nameAt].text) ? 1 : 0;
                v.file = file;
                v.line = line;
                in.push_back(v);
                k = nameAt + (paren ? 1 : 0);
                continue;
            }
            in.push_back(t[k]);
        }
        std::vector<Token> e;
        std::set<std::string> hidden;
        expand(in, 0, hidden, e);
        size_t p = 0;
        const long v = condOr(e, p, file, line);
        // Tokens left over mean something the grammar does not know. In 1 + 1 the first 1 is read
        // and the plus sign remains, as conditions have no arithmetic.
        if (p != e.size())
            fail(file, line, "malformed #if condition");
        return v;
    }
    // Each cond method handles one level of precedence and calls the next tighter one, with p as
    // their shared position. The right side is read even when the left has settled the result,
    // because p must move past it.
    long condOr(const std::vector<Token>& e, size_t& p, int f, int l)
    {
        long v = condAnd(e, p, f, l);
        while (p < e.size() && e[p].text == "||") {
            ++p;
            const long r = condAnd(e, p, f, l);
            v = (v || r) ? 1 : 0;
        }
        return v;
    }
    long condAnd(const std::vector<Token>& e, size_t& p, int f, int l)
    {
        long v = condCmp(e, p, f, l);
        while (p < e.size() && e[p].text == "&&") {
            ++p;
            const long r = condCmp(e, p, f, l);
            v = (v && r) ? 1 : 0;
        }
        return v;
    }
    long condCmp(const std::vector<Token>& e, size_t& p, int f, int l)
    {
        long v = condUnary(e, p, f, l);
        // The six comparisons share one level and group from the left: 3 > 2 > 1 is (3 > 2) > 1,
        // so 1 > 1, which is 0.
        while (p < e.size() && (e[p].text == "==" || e[p].text == "!=" || e[p].text == "<" || e[p].text == ">" ||
                                e[p].text == "<=" || e[p].text == ">=")) {
            const std::string op = e[p++].text;
            const long r = condUnary(e, p, f, l);
            v = op == "==" ? v == r : op == "!=" ? v != r : op == "<" ? v < r : op == ">" ? v > r : op == "<=" ? v <= r : v >= r;
        }
        return v;
    }
    long condUnary(const std::vector<Token>& e, size_t& p, int f, int l)
    {
        if (p >= e.size())
            fail(f, l, "malformed #if condition");
        if (e[p].text == "!") {
            ++p;
            return !condUnary(e, p, f, l);
        }
        if (e[p].text == "-") {
            ++p;
            return -condUnary(e, p, f, l);
        }
        if (e[p].text == "(") {
            ++p;
            const long v = condOr(e, p, f, l);
            if (p >= e.size() || e[p].text != ")")
                fail(f, l, "malformed #if condition");
            ++p;
            return v;
        }
        if (e[p].kind == Tok::Number) {
            // A number beyond a long has no value in a condition: converting it would be
            // undefined, so it is as malformed as a missing operand.
            const double x = e[p++].number;
            if (!(x >= 0 && x < 9223372036854775808.0))
                fail(f, l, "malformed #if condition");
            // A fraction is cut off, so 1.9 counts as 1. The value is not negative here, so the
            // minus handled above can negate it without overflow.
            return long(x);
        }
        if (e[p].kind == Tok::Ident) {
            ++p; // an undefined name counts as 0
            return 0;
        }
        fail(f, l, "malformed #if condition");
    }

    // Looks beside the including file first, then in the include folders in the order given. An
    // absolute path is used as it is. A candidate counts as found when the reader can read it.
    std::string resolve(const std::string& target, const std::string& from)
    {
        if (!target.empty() && target[0] == '/')
            return target;
        const size_t slash = from.rfind('/');
        std::vector<std::string> dirs;
        dirs.push_back(slash == std::string::npos ? std::string(".") : from.substr(0, slash));
        dirs.insert(dirs.end(), m_dirs.begin(), m_dirs.end());
        for (const std::string& d : dirs) {
            const std::string p = d + "/" + target;
            std::string probe;
            if (m_reader(p, probe))
                return p;
        }
        // Nothing was found. The first candidate is returned all the same, so that include fails
        // on it and names it in its message.
        return dirs.front() + "/" + target;
    }

    // Copies tokens to out, replacing macro calls by their bodies and scanning each body again for
    // further macros. The names now being expanded are in hidden, which each level extends by its
    // own macro and restores afterwards.
    void expand(const std::vector<Token>& in, int depth, std::set<std::string>& hidden, std::vector<Token>& out)
    {
        if (depth > kMaxExpansionDepth)
            fail(in.empty() ? 0 : in[0].file, in.empty() ? 0 : in[0].line, "macros expand too deeply");
        for (size_t i = 0; i < in.size(); ++i) {
            const Token& t = in[i];
            // Nested calls write to the same out, so this check also stops macros that double at
            // each step, which the depth bound alone would let grow enormous.
            if (out.size() > kMaxTokens)
                fail(t.file, t.line, "macros expand too far");
            const auto it = t.kind == Tok::Ident ? m_macros.find(t.text) : m_macros.end();
            // A hidden name is left as it is. With x defined as x + 1, the x in the source becomes
            // x + 1 once and the inner x stays.
            if (it == m_macros.end() || hidden.count(t.text)) {
                out.push_back(t);
                continue;
            }
            const Macro& m = it->second;
            std::vector<Token> body;
            if (!m.function) {
                body = m.body;
            } else {
                // Without a parenthesis after it, the name of a function-like macro is an ordinary
                // name.
                if (i + 1 >= in.size() || in[i + 1].text != "(") {
                    out.push_back(t);
                    continue;
                }
                // Starts with one empty argument, to which tokens are added. A comma at the outer
                // level opens the next one.
                std::vector<std::vector<Token>> args(1);
                int level = 0;
                size_t j = i + 2;
                for (; j < in.size(); ++j) {
                    const std::string& s = in[j].text;
                    if (in[j].kind == Tok::Punct && s == "(")
                        ++level;
                    if (in[j].kind == Tok::Punct && s == ")") {
                        if (level == 0)
                            break;
                        --level;
                    }
                    // Commas inside inner parentheses belong to the argument: F(a,(b,c)) has two
                    // arguments, a and (b,c).
                    if (in[j].kind == Tok::Punct && s == "," && level == 0) {
                        args.emplace_back();
                        continue;
                    }
                    args.back().push_back(in[j]);
                }
                if (j >= in.size())
                    fail(t.file, t.line, "macro \"" + t.text + "\" called without ')'");
                // The call F() has collected one empty argument by now. For a macro without
                // parameters that means none, while for one with a single parameter it is a valid
                // empty argument.
                if (m.params.empty() && args.size() == 1 && args[0].empty())
                    args.clear();
                if (args.size() != m.params.size())
                    fail(t.file, t.line, "macro \"" + t.text + "\" takes " + std::to_string(m.params.size()) +
                                             " arguments");
                // Only names are matched against the parameters, so a string with the same
                // spelling stays. Arguments are put in as written and are scanned together with
                // the body below.
                for (const Token& b : m.body) {
                    size_t pi = 0;
                    for (; pi < m.params.size(); ++pi)
                        if (b.kind == Tok::Ident && b.text == m.params[pi])
                            break;
                    if (pi < m.params.size())
                        body.insert(body.end(), args[pi].begin(), args[pi].end());
                    else
                        body.push_back(b);
                }
                // Index j is at the closing parenthesis, and the loop's own step moves past it.
                i = j;
            }
            for (Token& b : body) {
                // The tokens get the place of the call, so a later error points to where the macro
                // is used and not to its definition.
                b.file = t.file;
                b.line = t.line;
            }
            hidden.insert(t.text);
            expand(body, depth + 1, hidden, out);
            hidden.erase(t.text);
        }
    }

    // One open #if. The flag taking says whether the current branch is in use, taken whether some
    // branch already was or an #else was seen, and sawElse that only #endif may follow.
    struct Cond
    {
        bool taking, taken, sawElse;
    };
    // Held by reference, so the reader must outlive this object.
    const SlFileReader& m_reader;
    std::vector<std::string> m_dirs;
    std::vector<std::string> m_stack;
    std::vector<Cond> m_cond;
    std::map<std::string, Macro> m_macros;
};

// A value known at compile time: a number, a triple, a matrix or a string.
struct Val
{
    // When this is false the other fields mean nothing, even if n is set: a tuple with an unknown
    // member keeps its count. Test it before reading a value.
    bool known = false;
    int n = 0; // 1, 3, 16 components; 0 for a string
    double v[16] = {};
    std::string s;
    // The space name given in a cast, such as "hsv" in color "hsv" (0, 1, 1).
    std::string space;

    static Val number(double x)
    {
        Val r;
        r.known = true;
        r.n = 1;
        r.v[0] = x;
        return r;
    }
};

// Works component by component, and a single number is used for each component of the other side:
// (1, 2, 3) * 2 gives (2, 4, 6). Strings, unknown values and sizes that do not match give an
// unknown value, not an error.
Val arith(const Val& a, const Val& b, char op)
{
    if (!a.known || !b.known || a.n == 0 || b.n == 0)
        return Val();
    const int n = std::max(a.n, b.n);
    if (a.n != b.n && a.n != 1 && b.n != 1)
        return Val();
    Val r;
    r.known = true;
    r.n = n;
    for (int i = 0; i < n; ++i) {
        const double x = a.v[a.n == 1 ? 0 : i], y = b.v[b.n == 1 ? 0 : i];
        switch (op) {
        case '+': r.v[i] = x + y; break;
        case '-': r.v[i] = x - y; break;
        case '*': r.v[i] = x * y; break;
        // A division by zero counts as 0 and the result stays known.
        case '/': r.v[i] = y != 0 ? x / y : 0; break;
        default: return Val();
        }
    }
    return r;
}

const std::set<std::string>& typeWords()
{
    // The word void is here for function results. Parameters and casts rule it out for themselves.
    static const std::set<std::string> k = {"float", "string", "color", "point", "vector", "normal", "matrix", "void"};
    return k;
}

const std::set<std::string>& shaderTypes()
{
    static const std::set<std::string> k = {"surface", "light", "displacement", "volume", "transformation", "imager"};
    return k;
}

// A recursive descent parser with one method for each level of precedence. The expression methods
// check the syntax and return the value at the same time. What cannot be worked out at compile
// time comes back as an unknown Val and spreads through the expression, so it is no error in
// itself.
class Parser
{
public:
    Parser(Preprocessor& pp, SlResult& res) : m_pp(pp), m_t(pp.tokens), m_res(res) {}

    void run()
    {
        // A source may hold any number of functions before and after the shader, but exactly one
        // shader.
        bool haveShader = false;
        while (!atEnd()) {
            const Token& t = peek();
            if (t.kind == Tok::Ident && shaderTypes().count(t.text)) {
                if (haveShader)
                    fail(t, "a second shader in the source");
                shaderDefinition();
                haveShader = true;
            } else if (t.kind == Tok::Punct && t.text == ";") {
                next();
            } else {
                functionDefinition();
            }
        }
        if (!haveShader)
            throw CompileError{m_pp.files.empty() ? std::string("?") : m_pp.files[0] + ":1: no shader in the source"};
    }

private:
    bool atEnd() const { return m_i >= m_t.size(); }
    // Looking past the end gives an End token, so callers can look ahead without checking the
    // length. The reference stays valid, as the token list does not change during parsing.
    const Token& peek(size_t k = 0) const
    {
        static const Token kEnd;
        return m_i + k < m_t.size() ? m_t[m_i + k] : kEnd;
    }
    const Token& next()
    {
        if (atEnd())
            failEnd("unexpected end of the source");
        return m_t[m_i++];
    }
    // Strings are left out because their text has no quotes any more: the string ";" would
    // otherwise pass for the end of a statement.
    bool is(const char* s, size_t k = 0) const { return peek(k).kind != Tok::End && peek(k).kind != Tok::String && peek(k).text == s; }
    bool accept(const char* s)
    {
        if (is(s)) {
            ++m_i;
            return true;
        }
        return false;
    }
    void expect(const char* s)
    {
        if (!accept(s)) {
            if (atEnd())
                failEnd(std::string("expected '") + s + "' before the end of the source");
            fail(peek(), std::string("expected '") + s + "' before '" + peek().text + "'");
        }
    }
    [[noreturn]] void fail(const Token& t, const std::string& msg) { m_pp.fail(t.file, t.line, msg); }
    [[noreturn]] void failEnd(const std::string& msg)
    {
        // The end of the source has no place of its own, so the message points to the last token.
        const Token& last = m_t.empty() ? Token() : m_t.back();
        m_pp.fail(last.file, last.line, msg);
    }
    std::string ident()
    {
        const Token& t = next();
        if (t.kind != Tok::Ident)
            fail(t, "expected a name before '" + t.text + "'");
        return t.text;
    }
    void warn(const Token& t, const std::string& msg)
    {
        m_res.warnings.push_back(m_pp.files[size_t(t.file)] + ":" + std::to_string(t.line) + ": warning: " + msg);
    }
    // Lives as long as the call that made it and limits how deep blocks, statements and
    // expressions can recurse. When the constructor throws, the destructor does not run and the
    // count stays raised, which does no harm because the error ends the parse.
    struct Depth
    {
        explicit Depth(Parser& p) : m_p(p)
        {
            if (++m_p.m_depth > kMaxNesting)
                m_p.fail(m_p.peek(), "nesting too deep");
        }
        ~Depth() { --m_p.m_depth; }
        Parser& m_p;
    };

    // Called with the type word as the next token. The name and the parameters go into the result,
    // and the body is only checked for its syntax.
    void shaderDefinition()
    {
        const std::string type = next().text;
        SdlShader& s = m_res.shader;
        sloTypeFromName(type, s.type);
        s.name = ident();
        expect("(");
        formals(true);
        expect(")");
        block();
    }

    void functionDefinition()
    {
        // The result type may be left out, and then the first word is already the function's name.
        // Nothing is recorded, so a call to the function has no known value unless call knows its
        // name.
        const Token& start = peek();
        if (start.kind == Tok::Ident && typeWords().count(start.text))
            next();
        if (peek().kind != Tok::Ident)
            fail(peek(), "expected a shader or function definition before '" + peek().text + "'");
        ident();
        expect("(");
        formals(false);
        expect(")");
        block();
    }

    // Parameter lists; the shader's own are recorded.
    void formals(bool record)
    {
        // Names separated by commas share one type, and a semicolon starts a new group: float a =
        // 1, b = 2; color c = 0. A semicolon before the closing parenthesis is accepted.
        while (!is(")")) {
            if (atEnd())
                failEnd("unexpected end of the parameter list");
            bool output = false;
            if (accept("output"))
                output = true;
            std::string detail;
            if (is("uniform") || is("varying"))
                detail = next().text;
            const Token& tt = next();
            if (tt.kind != Tok::Ident || !typeWords().count(tt.text) || tt.text == "void")
                fail(tt, "expected a parameter type before '" + tt.text + "'");
            const std::string type = tt.text;
            for (;;) {
                const Token& nameTok = peek();
                const std::string name = ident();
                int arrayLen = 0;
                if (accept("[")) {
                    if (!is("]")) {
                        const Val n = expression();
                        if (!n.known || n.n != 1 || n.v[0] < 1 || n.v[0] > 65536)
                            fail(nameTok, "array length of \"" + name + "\" is not a positive constant");
                        // A fraction is cut off, so a length of 2.7 gives 2.
                        arrayLen = int(n.v[0]);
                    }
                    expect("]");
                }
                std::vector<Val> defaults;
                bool hasDefault = false;
                if (accept("=")) {
                    hasDefault = true;
                    if (accept("{")) {
                        if (!is("}")) {
                            do
                                defaults.push_back(expression());
                            while (accept(","));
                        }
                        expect("}");
                    } else {
                        defaults.push_back(expression());
                    }
                } else if (record) {
                    // Only the shader's own parameters must have a default. Those of a function
                    // get their values from the call.
                    fail(nameTok, "shader parameter \"" + name + "\" has no default");
                }
                if (record)
                    addArg(nameTok, name, type, detail, output, arrayLen, defaults, hasDefault);
                if (!accept(","))
                    break;
            }
            if (!accept(";"))
                break;
        }
    }

    void addArg(const Token& at, const std::string& name, const std::string& type, const std::string& detail,
                bool output, int arrayLen, const std::vector<Val>& defaults, bool)
    {
        SdlShader& s = m_res.shader;
        if (s.arg(name))
            fail(at, "parameter \"" + name + "\" given twice");
        SdlArg a;
        a.name = name;
        sloTypeFromName(type, a.type);
        a.storage = output ? SLO_STOR_OUTPUTPARAMETER : SLO_STOR_PARAMETER;
        a.detail = detail == "varying" ? SLO_DETAIL_VARYING : SLO_DETAIL_UNIFORM;
        a.arrayLength = arrayLen;
        const int elements = arrayLen > 0 ? arrayLen : 1;
        const int comps = a.components();
        bool warned = false;
        for (int e = 0; e < elements; ++e) {
            // Elements beyond the listed defaults have no value and are recorded as zero or as an
            // empty string, like those whose default is not constant. The warning comes once for a
            // parameter, however many elements it concerns.
            const Val* v = size_t(e) < defaults.size() ? &defaults[size_t(e)] : nullptr;
            // A numeric element takes either one number or exactly as many as the type has
            // components. For a type with three components, the defaults {1, (0, 0.5, 1)} are
            // stored as 1, 1, 1, 0, 0.5, 1.
            const bool fits = v && v->known && (a.type == SLO_TYPE_STRING ? v->n == 0 : (v->n == 1 || v->n == comps));
            if (!fits && !warned) {
                warn(at, "the default of \"" + name + "\" is not a constant expression: it is recorded as " +
                             (a.type == SLO_TYPE_STRING ? std::string("\"\"") : std::string("0")));
                warned = true;
            }
            if (a.type == SLO_TYPE_STRING) {
                a.strings.push_back(fits ? v->s : std::string());
            } else if (a.type == SLO_TYPE_MATRIX && fits && v->n == 1) {
                // A number as a matrix is that number times the identity.
                for (int k = 0; k < 16; ++k)
                    a.floats.push_back(k % 5 == 0 ? float(v->v[0]) : 0.0f);
            } else {
                for (int k = 0; k < comps; ++k)
                    a.floats.push_back(fits ? float(v->v[v->n == 1 ? 0 : k]) : 0.0f);
            }
            // The parameter has one space name for all its elements: the first one found among the
            // defaults in use.
            if (fits && !v->space.empty() && a.space.empty())
                a.space = v->space;
        }
        s.args.push_back(std::move(a));
    }

    void block()
    {
        Depth d(*this);
        expect("{");
        while (!accept("}")) {
            if (atEnd())
                failEnd("expected '}' before the end of the source");
            statement();
        }
    }

    bool startsDeclaration() const
    {
        // Looks ahead without using up tokens. A type followed by a name is a declaration, as in
        // color c, while a type followed by a string or a parenthesis is a cast that begins an
        // expression.
        size_t k = 0;
        if (is("extern", k))
            ++k;
        if (is("uniform", k) || is("varying", k))
            ++k;
        return peek(k).kind == Tok::Ident && typeWords().count(peek(k).text) && peek(k + 1).kind == Tok::Ident &&
               !is("(", k + 1);
    }

    void statement()
    {
        Depth d(*this);
        const Token& t = peek();
        if (t.kind == Tok::Punct && t.text == "{") {
            block();
            return;
        }
        if (accept(";"))
            return;
        if (t.kind == Tok::Ident) {
            // This reference stays good after next(), since the token list does not change. The
            // test for gather below still reads it after the whole statement is parsed.
            const std::string& w = t.text;
            if (w == "if") {
                next();
                expect("(");
                expression();
                expect(")");
                statement();
                // Taking the else at once ties it to the nearest if.
                if (accept("else"))
                    statement();
                return;
            }
            if (w == "while") {
                next();
                expect("(");
                expression();
                expect(")");
                statement();
                return;
            }
            if (w == "for") {
                next();
                expect("(");
                if (!is(";"))
                    expression();
                expect(";");
                if (!is(";"))
                    expression();
                expect(";");
                if (!is(")"))
                    expression();
                expect(")");
                statement();
                return;
            }
            // These four take a list of arguments, which may be empty, and then a statement. Of
            // them only gather may have an else.
            if (w == "solar" || w == "illuminate" || w == "illuminance" || w == "gather") {
                next();
                expect("(");
                if (!is(")")) {
                    do
                        expression();
                    while (accept(","));
                }
                expect(")");
                statement();
                if (w == "gather" && accept("else"))
                    statement();
                return;
            }
            if (w == "return") {
                next();
                if (!is(";"))
                    expression();
                expect(";");
                return;
            }
            if (w == "break" || w == "continue") {
                // An optional number may follow the word, as in break 2.
                next();
                if (peek().kind == Tok::Number)
                    next();
                expect(";");
                return;
            }
            // This test must come before the one for declarations, which also accepts a type
            // followed by a name and would then fail at the parenthesis.
            if (typeWords().count(w) && peek(1).kind == Tok::Ident && is("(", 2)) {
                // A local function definition.
                functionDefinition();
                return;
            }
            if (startsDeclaration()) {
                declaration();
                return;
            }
        }
        expression();
        expect(";");
    }

    // Start values and array lengths are checked for syntax and their values dropped. A local name
    // therefore has no known value when it is used later.
    void declaration()
    {
        accept("extern");
        if (is("uniform") || is("varying"))
            next();
        next(); // the type
        for (;;) {
            ident();
            if (accept("[")) {
                if (!is("]"))
                    expression();
                expect("]");
            }
            if (accept("=")) {
                if (accept("{")) {
                    if (!is("}")) {
                        do
                            expression();
                        while (accept(","));
                    }
                    expect("}");
                } else {
                    expression();
                }
            }
            if (!accept(","))
                break;
        }
        expect(";");
    }

    Val expression()
    {
        Depth d(*this);
        return assignment();
    }

    Val assignment()
    {
        Val v = ternary();
        // The right side is parsed by the same method, so a = b = c groups from the right. An
        // assignment has no known value, whatever its right side is.
        if (is("=") || is("+=") || is("-=") || is("*=") || is("/=")) {
            next();
            assignment();
            return Val();
        }
        return v;
    }

    Val ternary()
    {
        // Both branches are parsed whatever the condition is, since their tokens must be used up.
        // With a constant condition the chosen branch gives the value: 1 ? 2 : x is 2, even though
        // x is unknown.
        Val c = logicalOr();
        if (accept("?")) {
            Depth d(*this);
            const Val a = assignment();
            expect(":");
            const Val b = ternary();
            if (c.known && c.n == 1)
                return c.v[0] != 0 ? a : b;
            return Val();
        }
        return c;
    }

    Val logicalOr()
    {
        Val v = logicalAnd();
        while (accept("||")) {
            const Val r = logicalAnd();
            // Both sides must be known single numbers, so 1 || x is unknown although the left side
            // would settle it.
            v = v.known && r.known && v.n == 1 && r.n == 1 ? Val::number((v.v[0] != 0 || r.v[0] != 0) ? 1 : 0) : Val();
        }
        return v;
    }

    Val logicalAnd()
    {
        Val v = relation();
        while (accept("&&")) {
            const Val r = relation();
            v = v.known && r.known && v.n == 1 && r.n == 1 ? Val::number((v.v[0] != 0 && r.v[0] != 0) ? 1 : 0) : Val();
        }
        return v;
    }

    Val relation()
    {
        Val v = additive();
        while (is("==") || is("!=") || is("<") || is(">") || is("<=") || is(">=")) {
            const std::string op = next().text;
            const Val r = additive();
            // Only single numbers are compared. A comparison of triples or strings is parsed, but
            // its value is unknown.
            if (v.known && r.known && v.n == 1 && r.n == 1) {
                const double a = v.v[0], b = r.v[0];
                const bool res = op == "==" ? a == b : op == "!=" ? a != b : op == "<" ? a < b : op == ">" ? a > b
                                 : op == "<=" ? a <= b : a >= b;
                v = Val::number(res ? 1 : 0);
            } else {
                v = Val();
            }
        }
        return v;
    }

    Val additive()
    {
        Val v = multiplicative();
        while (is("+") || is("-")) {
            // The operator is taken before the right side is parsed, and the loop makes the
            // operators group from the left: 5 - 2 - 1 is 2.
            const char op = next().text[0];
            v = arith(v, multiplicative(), op);
        }
        return v;
    }

    Val multiplicative()
    {
        Val v = unary();
        while (is("*") || is("/") || is(".") || is("^")) {
            const char op = next().text[0];
            const Val r = unary();
            // The dot product turns two known triples into one number: (1, 2, 3) . (4, 5, 6) is 4
            // + 10 + 18 = 32. The operator ^ is parsed, but its value is left unknown.
            if (op == '.' && v.known && r.known && v.n == 3 && r.n == 3)
                v = Val::number(v.v[0] * r.v[0] + v.v[1] * r.v[1] + v.v[2] * r.v[2]);
            else if (op == '*' || op == '/')
                v = arith(v, r, op);
            else
                v = Val();
        }
        return v;
    }

    Val unary()
    {
        // Signs and casts call this method again without passing through expression, so it needs a
        // guard of its own.
        Depth d(*this);
        if (accept("-")) {
            Val v = unary();
            if (v.known && v.n > 0)
                for (int i = 0; i < v.n; ++i)
                    v.v[i] = -v.v[i];
            else
                v = Val();
            return v;
        }
        if (accept("+"))
            return unary();
        if (accept("!")) {
            const Val v = unary();
            return v.known && v.n == 1 ? Val::number(v.v[0] == 0 ? 1 : 0) : Val();
        }
        // A type cast: a type, an optional space name, an expression.
        if (peek().kind == Tok::Ident && typeWords().count(peek().text) && peek().text != "void" &&
            peek().text != "string") {
            // The cast covers only the unary expression after it, so in color 1 * 2 it applies to
            // the 1 and the product is taken afterwards.
            const std::string type = next().text;
            std::string space;
            if (peek().kind == Tok::String) {
                space = next().text;
            }
            Val v = unary();
            // A single number fills all three components: color 0.5 becomes (0.5, 0.5, 0.5).
            if (v.known && v.n == 1 && (type == "color" || type == "point" || type == "vector" || type == "normal")) {
                v.n = 3;
                v.v[1] = v.v[2] = v.v[0];
            }
            if (v.known && v.n == 1 && type == "matrix") {
                const double x = v.v[0];
                v.n = 16;
                // The places 0, 5, 10 and 15 are the diagonal of a 4 by 4 matrix, so matrix 2 is
                // twice the identity.
                for (int k = 0; k < 16; ++k)
                    v.v[k] = k % 5 == 0 ? x : 0.0;
            }
            v.space = space;
            return v;
        }
        return postfix();
    }

    Val postfix()
    {
        Val v = primary();
        // The index is parsed for its syntax. An element taken from a value is unknown, even when
        // both the value and the index are constant.
        while (accept("[")) {
            expression();
            expect("]");
            v = Val();
        }
        return v;
    }

    Val primary()
    {
        const Token& t = next();
        if (t.kind == Tok::Number)
            return Val::number(t.number);
        if (t.kind == Tok::String) {
            Val v;
            v.known = true;
            v.n = 0;
            v.s = t.text;
            return v;
        }
        if (t.kind == Tok::Punct && t.text == "(") {
            std::vector<Val> parts;
            parts.push_back(expression());
            while (accept(","))
                parts.push_back(expression());
            expect(")");
            // One member means plain parentheses, so the inner value is passed on with its size
            // and space name.
            if (parts.size() == 1)
                return parts[0];
            if (parts.size() != 3 && parts.size() != 16)
                fail(t, "a tuple has 3 or 16 members");
            Val v;
            v.known = true;
            v.n = int(parts.size());
            for (size_t i = 0; i < parts.size(); ++i) {
                // One member that is unknown, or is not a single number, makes the whole tuple
                // unknown. That is no error here, as in (x, 0, 1) inside a body.
                if (!parts[i].known || parts[i].n != 1) {
                    v.known = false;
                    break;
                }
                v.v[i] = parts[i].v[0];
            }
            return v;
        }
        if (t.kind == Tok::Ident) {
            if (accept("(")) {
                std::vector<Val> args;
                if (!is(")")) {
                    do
                        args.push_back(expression());
                    while (accept(","));
                }
                expect(")");
                return call(t.text, args);
            }
            if (t.text == "PI")
                return Val::number(3.14159265358979323846);
            // PI is the only name with a known value. Variables are not tracked.
            return Val();
        }
        if (t.kind == Tok::End)
            failEnd("unexpected end of the source");
        fail(t, "unexpected '" + t.text + "'");
    }

    // Works out a few functions when all their arguments are known single numbers, so a default
    // such as radians(180) is recorded as about 3.14159. Another name, another count of arguments
    // or an unknown argument gives an unknown value, not an error.
    static Val call(const std::string& f, const std::vector<Val>& a)
    {
        auto num = [&](size_t i) { return i < a.size() && a[i].known && a[i].n == 1; };
        if (a.size() == 1 && num(0)) {
            const double x = a[0].v[0];
            if (f == "radians")
                return Val::number(x * 3.14159265358979323846 / 180.0);
            if (f == "degrees")
                return Val::number(x * 180.0 / 3.14159265358979323846);
            // The root of a negative number is left unknown, so it does not become a NaN in the
            // description.
            if (f == "sqrt" && x >= 0)
                return Val::number(std::sqrt(x));
            if (f == "sin")
                return Val::number(std::sin(x));
            if (f == "cos")
                return Val::number(std::cos(x));
            if (f == "tan")
                return Val::number(std::tan(x));
            if (f == "abs")
                return Val::number(std::fabs(x));
        }
        if (a.size() == 2 && num(0) && num(1)) {
            const double x = a[0].v[0], y = a[1].v[0];
            if (f == "pow")
                return Val::number(std::pow(x, y));
            if (f == "min")
                return Val::number(std::min(x, y));
            if (f == "max")
                return Val::number(std::max(x, y));
        }
        return Val();
    }

    // The preprocessor is needed after its run as well, since error messages and warnings take the
    // file names from it.
    Preprocessor& m_pp;
    const std::vector<Token>& m_t;
    SlResult& m_res;
    size_t m_i = 0;
    int m_depth = 0;
};

} // namespace

// Chooses by the shader's name first and then guesses from its parameters, so it needs a shader
// that is already parsed.
std::string standardModel(const SdlShader& s)
{
    static const std::set<std::string> kSurfaces = {
        "kyplastic",     "kymetal",        "kyskin",         "kyglossy",       "kymatte",
        "kyglossymetal", "kydefault",      "kytoonplastic",  "kytoonmetal",    "kytoonskin",
        "kytoonglossy",  "kytoonmatte",    "kytoonglossymetal", "kytoondefault", "kydefaultshadow"};
    switch (s.type) {
    case SLO_TYPE_SURFACE:
        if (kSurfaces.count(s.name))
            return s.name;
        // The order matters: a shader with both Kd and Ks would also pass the test for Ks alone.
        // With neither, it is rendered as kymatte.
        if (s.arg("Kd") && s.arg("Ks"))
            return "kyplastic";
        if (s.arg("Ks"))
            return "kymetal";
        return "kymatte";
    case SLO_TYPE_LIGHT: {
        if (s.name == "distantlight" || s.name == "pointlight" || s.name == "spotlight" ||
            s.name == "shadowdistantlight" || s.name == "shadowpointlight" || s.name == "shadowspotlight")
            return s.name;
        // A parameter such as coneangle marks a spotlight. This comes before the test for "to", as
        // a light with both would otherwise become a distantlight.
        for (const SdlArg& a : s.args)
            if (a.name.find("cone") != std::string::npos)
                return "spotlight";
        return s.arg("to") ? "distantlight" : "pointlight";
    }
    case SLO_TYPE_IMAGER:
        return s.name == "background" || s.name == "backdrop" ? s.name : "none";
    case SLO_TYPE_DISPLACEMENT:
        return s.name == "kydisplace" ? s.name : "none";
    default:
        return "none";
    }
}

bool readSourceFile(const std::string& path, std::string& text)
{
    // Only a regular file, or a link to one, is read. A folder or a device is refused before it is
    // opened.
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    // An empty file succeeds with an empty text: inserting no characters sets the fail bit of ss,
    // while the state tested here is that of in.
    return !in.bad();
}

SlResult compileShaderSource(const std::string& path, const SlFileReader& reader,
                             const std::vector<std::string>& includeDirs)
{
    SlResult res;
    try {
        // The order is fixed: the parser needs the finished token list, and standardModel needs
        // the type, name and parameters that the parser fills in.
        Preprocessor pp(reader, includeDirs);
        pp.run(path);
        Parser parser(pp, res);
        parser.run();
        res.shader.annotations = pp.annotations;
        res.shader.model = standardModel(res.shader);
        res.ok = true;
    } catch (const CompileError& e) {
        // The warnings collected before the error stay in the result, and the shader may be filled
        // in part, so ok must be tested before the shader is used. Exceptions of other types pass
        // through to the caller.
        res.ok = false;
        res.error = e.message;
    }
    return res;
}

} // namespace rikit
