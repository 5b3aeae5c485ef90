/*
 * Turns the text of a colour expression into a QColor by recursive descent. evaluate() makes a
 * parser for one call; its methods go from sums down through products, signs and members to
 * numbers, calls and names, and pass up a value that is a number or a colour. Names are looked up
 * in a hash that holds the roles from construction on and gains an entry with addColor(), so a
 * colour must be added before an expression names it. Operators work on numbers, which colours
 * give through their one-letter members: "RGB(Button.R / 2, 0, 0)" is a colour, "Button.R" alone
 * is refused.
 */
#include "style/kystylecolorevaluator.h"

#include "style/kystylecolorobject.h"

#include <QtCore/QHash>

#include <algorithm>
#include <cmath>

namespace {

// The roles in the order the evaluator makes them, with the toolkit's role numbers.
struct KyRoleName
{
    const char* name;
    int role;
};

// setRole() uses the object of a number without a null check, so each number from 0 to 15 must be
// listed once. The position in the list is not the number: the fourth entry is Dark, with 4, and
// Midlight, with 3, comes ninth.
const KyRoleName kyRoleNames[] = {
    {"Foreground", 0}, {"Button", 1},      {"Light", 2},       {"Dark", 4},
    {"Mid", 5},        {"Text", 6},        {"Base", 9},        {"Background", 10},
    {"Midlight", 3},   {"BrightText", 7},  {"ButtonText", 8},  {"Shadow", 11},
    {"Highlight", 12}, {"HighlightedText", 13}, {"Link", 14},  {"LinkVisited", 15},
};

// A number, a colour object of the evaluator (read through it), or a colour made on the way.
struct KyExpressionValue
{
    enum Kind { Number, Object, Color } kind = Number;
    double number = 0.0;
    // Borrowed from the evaluator, which owns it; set while kind is Object and null otherwise.
    const KyStyleColorObject* object = nullptr;
    QColor color;

    bool isColor() const { return kind != Number; }
    QColor toColor() const { return kind == Object ? object->color() : color; }
};

// Integers from numbers as script engines pass them to integer arguments: cut toward zero, and
// bounded so that no conversion overflows.
int kyToInt(double value)
{
    // Clamped before the cast, since casting a double outside the range of int is undefined: 1e20
    // becomes 1000000000, and -2.9 becomes -2.
    return int(std::trunc(std::clamp(value, -1.0e9, 1.0e9)));
}

// The two constructors of colours, their components clamped to the ranges of their models.
QColor kyClampedRgb(int r, int g, int b)
{
    return QColor(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
}

QColor kyClampedHsv(int h, int s, int v)
{
    // A hue of -1, as greys report it, becomes 0, which changes nothing at saturation 0: HSV(-1,
    // 0, 128) is the grey 128, 128, 128. toRgb() stores the result in the same model as
    // kyClampedRgb() does; QColor's equality compares the model too.
    return QColor::fromHsv(std::clamp(h, 0, 359), std::clamp(s, 0, 255), std::clamp(v, 0, 255)).toRgb();
}

// One pass over one text. Each level calls the next tighter one: expression(), term(), unary(),
// postfix(), primary(); parentheses and arguments lead back to expression(). The text and the
// names are referenced, not copied, so both must outlive the parser.
class KyExpressionParser
{
public:
    KyExpressionParser(const QString& text, const QHash<QString, KyStyleColorObject*>& names)
        : m_at(text.constData()), m_end(text.constData() + text.size()), m_names(names)
    {
    }

    // Succeeds when the text is used up: "Button Text" stops after the first name and is refused
    // for the rest. A number counts as success here; evaluate() turns it away.
    bool parse(KyExpressionValue* result)
    {
        if (!expression(result))
            return false;
        skipSpace();
        if (m_at != m_end)
            return fail("unexpected text");
        return true;
    }

    const char* error() const { return m_error; }

private:
    // evaluate() takes a null error() for success, so a path that returns false must have passed
    // through here. The first message is the one kept.
    bool fail(const char* error)
    {
        if (!m_error)
            m_error = error;
        return false;
    }

    void skipSpace()
    {
        while (m_at != m_end && m_at->isSpace())
            ++m_at;
    }

    // Consumes the character only on a match, so callers can try one operator after another;
    // spaces before it are skipped either way.
    bool take(char c)
    {
        skipSpace();
        if (m_at != m_end && *m_at == QLatin1Char(c)) {
            ++m_at;
            return true;
        }
        return false;
    }

    // Gives an empty string where no name starts. Letters and digits are ASCII here, so a colour
    // whose name holds a space, a hyphen or an accented letter cannot be reached from an
    // expression: "my-color" reads as my minus color.
    QString name()
    {
        skipSpace();
        const QChar* start = m_at;
        if (m_at != m_end && (m_at->isLetter() || *m_at == QLatin1Char('_')) && m_at->unicode() < 0x80) {
            while (m_at != m_end && m_at->unicode() < 0x80 && (m_at->isLetterOrNumber() || *m_at == QLatin1Char('_')))
                ++m_at;
        }
        return QString(start, m_at - start);
    }

    // Called at a digit; there is no sign and no exponent. 12.5 builds 1, then 12, then adds 5 *
    // 0.1. A long run of digits can overflow to infinity, which the last line refuses.
    bool number(double* value)
    {
        double v = 0.0;
        while (m_at != m_end && m_at->unicode() >= '0' && m_at->unicode() <= '9')
            v = v * 10.0 + (m_at++->unicode() - '0');
        if (m_at != m_end && *m_at == QLatin1Char('.')) {
            ++m_at;
            if (m_at == m_end || m_at->unicode() < '0' || m_at->unicode() > '9')
                return fail("a decimal point without digits");
            double scale = 0.1;
            while (m_at != m_end && m_at->unicode() >= '0' && m_at->unicode() <= '9') {
                v += (m_at++->unicode() - '0') * scale;
                scale *= 0.1;
            }
        }
        *value = v;
        return std::isfinite(v) || fail("a number out of range");
    }

    // The gate between colours and arithmetic. It is asked once an operator has been found, so a
    // lone colour passes up through term() and expression() untouched.
    bool numeric(const KyExpressionValue& value, double* number)
    {
        if (value.isColor())
            return fail("arithmetic on a colour");
        *number = value.number;
        return true;
    }

    // Sums and differences of terms.
    bool expression(KyExpressionValue* result)
    {
        if (!term(result))
            return false;
        for (;;) {
            const bool plus = take('+');
            if (!plus && !take('-'))
                return true;
            KyExpressionValue right;
            double a = 0.0;
            double b = 0.0;
            // The left side is checked before the right one is parsed. Keeping the sum in result
            // and looping groups the operators to the left: 10 - 4 - 3 is 6 - 3 = 3.
            if (!numeric(*result, &a) || !term(&right) || !numeric(right, &b))
                return false;
            result->number = plus ? a + b : a - b;
            if (!std::isfinite(result->number))
                return fail("a number out of range");
        }
    }

    // Products, quotients and remainders of factors.
    bool term(KyExpressionValue* result)
    {
        if (!unary(result))
            return false;
        for (;;) {
            char op = 0;
            if (take('*'))
                op = '*';
            else if (take('/'))
                op = '/';
            else if (take('%'))
                op = '%';
            else
                return true;
            KyExpressionValue right;
            double a = 0.0;
            double b = 0.0;
            if (!numeric(*result, &a) || !unary(&right) || !numeric(right, &b))
                return false;
            if (op != '*' && b == 0.0)
                return fail("a division by zero");
            // fmod keeps fractions and the sign of the left side: 7.5 % 2 is 1.5 and -7 % 3 is -1.
            // Finite operands can still overflow in a product or quotient, hence the check that
            // follows.
            result->number = op == '*' ? a * b : op == '/' ? a / b : std::fmod(a, b);
            if (!std::isfinite(result->number))
                return fail("a number out of range");
        }
    }

    bool unary(KyExpressionValue* result)
    {
        // Depth is counted here alone, because a sign, a parenthesis and an argument each come
        // back through unary(). "((1))" and "--1" both reach 3, while "1 + 1 + 1" stays at 1. A
        // failing return may leave the count raised, as the parse ends with it.
        if (++m_depth > KyStyleColorEvaluator::maximumDepth)
            return fail("nesting too deep");
        bool ok;
        const bool minus = take('-');
        if (minus || take('+')) {
            // The sign applies after the members, so -Button.R is minus the red component. A plus
            // demands a number as well: +Button is refused.
            ok = unary(result);
            double v = 0.0;
            if (ok && !(ok = numeric(*result, &v)))
                return false;
            if (ok && minus)
                result->number = -v;
        } else {
            ok = postfix(result);
        }
        --m_depth;
        return ok;
    }

    // A primary followed by members.
    bool postfix(KyExpressionValue* result)
    {
        if (!primary(result))
            return false;
        // Members chain from left to right: Button.light(150).R is the red component of the
        // lighter colour.
        while (take('.')) {
            if (!result->isColor())
                return fail("a member of a number");
            const QColor color = result->toColor();
            const QString member = name();
            if (member.size() == 1) {
                const KyStyleColorObject* object = result->kind == KyExpressionValue::Object ? result->object : nullptr;
                double v = 0.0;
                switch (member.at(0).unicode()) {
                case 'R':
                    v = object ? object->red() : color.red();
                    break;
                case 'G':
                    v = object ? object->green() : color.green();
                    break;
                case 'B':
                    v = object ? object->blue() : color.blue();
                    break;
                case 'H':
                    v = object ? object->hue() : color.hsvHue();
                    break;
                case 'S':
                    v = object ? object->saturation() : color.hsvSaturation();
                    break;
                case 'V':
                    v = object ? object->value() : color.value();
                    break;
                default:
                    return fail("an unknown member");
                }
                *result = KyExpressionValue();
                result->number = v;
                continue;
            }
            const bool light = member == QLatin1String("light");
            if (!light && member != QLatin1String("dark"))
                return fail("an unknown member");
            double factor = 0.0;
            if (!arguments(&factor, 1))
                return false;
            // The object is dropped along with the kind, so that a following member reads the new
            // colour and not the named one, which stays as it was.
            result->kind = KyExpressionValue::Color;
            result->color = light ? color.lighter(kyToInt(factor)) : color.darker(kyToInt(factor));
            result->object = nullptr;
        }
        return true;
    }

    // "(a, b, ...)" of exactly count numbers.
    bool arguments(double* values, int count)
    {
        if (!take('('))
            return fail("a call without arguments");
        for (int i = 0; i < count; ++i) {
            if (i > 0 && !take(','))
                return fail("too few arguments");
            KyExpressionValue value;
            if (!expression(&value) || !numeric(value, &values[i]))
                return false;
        }
        // A further comma ends up here: RGB(1, 2, 3, 4) is refused after the third number.
        if (!take(')'))
            return fail("too many arguments or a missing parenthesis");
        return true;
    }

    bool primary(KyExpressionValue* result)
    {
        skipSpace();
        if (m_at == m_end)
            return fail("an expression missing");
        // A number must begin with a digit: ".5" goes on to name(), which finds none, and is
        // refused.
        if (m_at->unicode() >= '0' && m_at->unicode() <= '9') {
            *result = KyExpressionValue();
            return number(&result->number);
        }
        if (take('(')) {
            if (!expression(result))
                return false;
            return take(')') || fail("a missing parenthesis");
        }
        const QString word = name();
        if (word.isEmpty())
            return fail("an unexpected character");
        skipSpace();
        // RGB and HSV are functions only before a parenthesis; without one they are looked up as
        // names. Another word before a parenthesis is looked up as a colour, and the parenthesis
        // after it is then refused.
        const bool call = m_at != m_end && *m_at == QLatin1Char('(');
        if (call && (word == QLatin1String("RGB") || word == QLatin1String("HSV"))) {
            double v[3] = {};
            if (!arguments(v, 3))
                return false;
            *result = KyExpressionValue();
            result->kind = KyExpressionValue::Color;
            result->color = word == QLatin1String("RGB") ? kyClampedRgb(kyToInt(v[0]), kyToInt(v[1]), kyToInt(v[2]))
                                                         : kyClampedHsv(kyToInt(v[0]), kyToInt(v[1]), kyToInt(v[2]));
            return true;
        }
        const auto found = m_names.constFind(word);
        if (found == m_names.constEnd())
            return fail("an unknown name");
        *result = KyExpressionValue();
        result->kind = KyExpressionValue::Object;
        result->object = found.value();
        return true;
    }

    const QChar* m_at;
    const QChar* m_end;
    const QHash<QString, KyStyleColorObject*>& m_names;
    int m_depth = 0;
    const char* m_error = nullptr;
};

} // namespace

struct KyStyleColorEvaluator::Private
{
    // Indexed by role number. The objects are children of the evaluator, so ~QObject deletes them
    // after d is gone; the pointers here own nothing.
    KyStyleColorObject* roles[16] = {};
    // Holds the role objects as well. insert() replaces the entry of an equal name, but the
    // earlier object lives on as a child until the evaluator goes, so pointers already handed out
    // stay valid.
    QHash<QString, KyStyleColorObject*> names;
};

KyStyleColorEvaluator::KyStyleColorEvaluator() : d(std::make_unique<Private>())
{
    for (const KyRoleName& role : kyRoleNames) {
        auto* object = new KyStyleColorObject(this, role.name, QColor(Qt::white));
        d->roles[role.role] = object;
        d->names.insert(object->objectName(), object);
    }
}

KyStyleColorEvaluator::~KyStyleColorEvaluator() = default;

QColor KyStyleColorEvaluator::evaluate(const QString& expression, bool* ok) const
{
    KyExpressionValue value;
    KyExpressionParser parser(expression, d->names);
    const bool parsed = parser.parse(&value);
    // A parse that ends in a number, such as "Button.R + 10", leaves no parser error, so it gets
    // its message here.
    const char* error = parsed && !value.isColor() ? "the result is no colour" : parser.error();
    if (ok)
        *ok = !error;
    if (!error)
        return value.toColor();
    // Long expressions are quoted by their start only.
    const QString quoted = expression.size() > 200 ? expression.left(200) + QStringLiteral("...") : expression;
    qWarning("Invalid colour expression in style definition: \"%s\" (%s)", quoted.toLocal8Bit().constData(), error);
    return QColor();
}

void KyStyleColorEvaluator::setRole(int role, const QColor& color)
{
    // Changes the role's object in place, so later expressions and holders of its pointer see the
    // new colour. Colours evaluated earlier are copies and stay as they were.
    if (role >= 0 && role < 16)
        d->roles[role]->setColor(color);
}

KyStyleColorObject* KyStyleColorEvaluator::addColor(const QString& name, const QColor& color)
{
    auto* object = new KyStyleColorObject(this, name.toLatin1().constData(), color);
    // The key is the object's name after its way through Latin-1, not the string passed in, so key
    // and objectName() agree.
    d->names.insert(object->objectName(), object);
    return object;
}

KyStyleColorObject* KyStyleColorEvaluator::findColor(const QString& name) const
{
    return d->names.value(name);
}

QVariant KyStyleColorEvaluator::RGB(int r, int g, int b) const
{
    // Shares its clamping with the RGB() of expressions, as HSV() below does with theirs, so a
    // call and an expression give the same colour.
    return QVariant::fromValue(kyClampedRgb(r, g, b));
}

QVariant KyStyleColorEvaluator::HSV(int h, int s, int v) const
{
    return QVariant::fromValue(kyClampedHsv(h, s, v));
}
