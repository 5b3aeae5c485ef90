#pragma once

#include <QtCore/QString>

class KyNode;

// A bone control point of a template: where it sits on the picture, the bone (or skeleton) it is
// given by the figure, and which rotations its drags drive. A point with a jump tab other than
// "--None--" switches templates instead.
struct CSSelPointData
{
    QString name = QStringLiteral("Choose");
    int x = 0;
    int y = 0;
    KyNode* node = nullptr;
    QString jumpTab = QStringLiteral("--None--");
    QString primaryMap = QStringLiteral("Side-Side");
    bool primaryPositive = true;
    QString secondaryMap = QStringLiteral("Bend");
    bool secondaryPositive = true;
    QString tertiaryMap = QStringLiteral("Twist");
    bool tertiaryPositive = true;
    bool pinned = false;
    bool hover = false;

    bool isJumpPoint() const { return jumpTab != QLatin1String("--None--"); }
};
