#pragma once

#include "kyapptestcore.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtGui/QRgb>
#include <QtWidgets/QProxyStyle>

#include <gtest/gtest.h>

#include <memory>

class KyBone;
class KyMorph;
class KySkeleton;

namespace KyPosivexTest {

// The colour a recording style paints the picture of a posing point with, per form.
QRgb pointColour(unsigned int number, bool on);
// The picture's colour where no point is drawn.
constexpr QRgb backgroundColour = 0xFF204060;

// Hands out the posing points as 10-pixel squares of one colour per picture and form, and notes
// every picture asked for.
class RecordingStyle : public QProxyStyle
{
public:
    RecordingStyle();
    QPixmap standardPixmap(StandardPixmap standardPixmap, const QStyleOption* option,
                           const QWidget* widget = nullptr) const override;
    mutable QList<QPair<unsigned int, bool>> asked;
};

// The Posivex folder of the running core, and a file written into it.
QString folder();
void write(const QString& name, const QByteArray& text);
// A picture of the size, of the background colour.
void writePicture(const QString& name, int width, int height);

// A figure in the scene: the skeleton with its name and label, and bones one below the other by
// label, each with rotation labels "Side-Side", "Bend" and "Twist" on X, Y and Z.
KySkeleton* addFigure(const QString& name, const QString& label, const QStringList& boneLabels);
KyBone* bone(KySkeleton* figure, const QString& label);
// A morph with its label on the bone's object.
KyMorph* addMorph(KyBone* bone, const QString& label, float defaultValue = 0.0f);

} // namespace KyPosivexTest

// A core with the recording style and an empty Posivex folder.
class KyPosivexCase : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    KyAppTestCore core;
    KyPosivexTest::RecordingStyle* style = nullptr;
};
