#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>
#include <QtCore/QVariant>
#include <QtGui/QColor>

#include <memory>

class KyStyleColorObject;

// Evaluates the colour expressions of a style definition. Definitions come from other users and
// are read at every start, so an expression is no script: it is arithmetic of numbers (+ - * / %
// and parentheses), the evaluator's named colours (the sixteen palette roles and every colour
// added since), their members R, G, B, H, S, V, light(n) and dark(n), and RGB(r, g, b) and
// HSV(h, s, v). Anything else, and a result that is no colour, is refused with a warning that
// quotes the expression. Parsing is linear and nests at most 64 deep.
class KYCORE_EXPORT KyStyleColorEvaluator : public QObject
{
    Q_OBJECT
public:
    KyStyleColorEvaluator();
    ~KyStyleColorEvaluator() override;

    // The colour of the expression; invalid, with ok false, when it is none.
    QColor evaluate(const QString& expression, bool* ok = nullptr) const;
    // The role colour of palette role 0 (Foreground) to 15 (LinkVisited); other roles change
    // nothing. Every role is white until it is set.
    void setRole(int role, const QColor& color);
    // A new named colour, usable by the expressions evaluated after it; a later colour of the same
    // name takes the earlier one's place. The evaluator owns it.
    KyStyleColorObject* addColor(const QString& name, const QColor& color);
    // The named colour that expressions would read; null when there is none.
    KyStyleColorObject* findColor(const QString& name) const;

    static constexpr int maximumDepth = 64;

public slots:
    // Components are clamped first: r, g, b, s and v to 0 to 255, h to 0 to 359.
    QVariant RGB(int r, int g, int b) const;
    QVariant HSV(int h, int s, int v) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
