// Shader descriptions and their parameters.
#include "render/kyshaderdescription.h"
#include "render/kyshaderparameter.h"

#include <QtCore/QPointer>

#include <gtest/gtest.h>

#include <cstring>

// The constructor taking three floats is tried with seven types, then the ones taking one float, a
// string and a 4 x 4 matrix. These three take no type argument, so their type follows from the
// kind of value they are given. Strings and matrices are changed after construction to show that
// the parameter holds a copy.
TEST(KyShaderParameter, EachKindKeepsItsTypeAndItsOwnValue)
{
    const float triple[3] = {0.25f, 0.5f, 0.75f};
    struct Case
    {
        KyShaderParameter::KyShaderParamType given;
        KyShaderParameter::KyShaderParamType kept;
    };
    // Point, normal, vector and colour are kept as given. Scalar, string and unknown do not
    // describe three floats and fall back to PointType.
    const Case cases[] = {
        {KyShaderParameter::PointType, KyShaderParameter::PointType},
        {KyShaderParameter::NormalType, KyShaderParameter::NormalType},
        {KyShaderParameter::VectorType, KyShaderParameter::VectorType},
        {KyShaderParameter::ColorType, KyShaderParameter::ColorType},
        {KyShaderParameter::ScalarType, KyShaderParameter::PointType},
        {KyShaderParameter::StringType, KyShaderParameter::PointType},
        {KyShaderParameter::UnknownType, KyShaderParameter::PointType},
    };
    for (const Case& c : cases) {
        const KyShaderParameter p("from", triple, c.given);
        EXPECT_EQ(p.getType(), c.kept) << int(c.given);
        EXPECT_EQ(p.getTypeAsInt(), int(c.kept));
        EXPECT_EQ(p.property("type").toInt(), int(c.kept)) << "the script property";
        EXPECT_EQ(p.objectName(), QStringLiteral("from"));
        ASSERT_NE(p.getFloats(), nullptr);
        EXPECT_EQ(std::memcmp(p.getFloats(), triple, sizeof(triple)), 0);
    }

    const KyShaderParameter scalar("Kd", 0.8f);
    EXPECT_EQ(scalar.getType(), KyShaderParameter::ScalarType);
    EXPECT_EQ(scalar.getFloats()[0], 0.8f);

    char text[] = "plastic.tif";
    const KyShaderParameter string("texname", text);
    text[0] = 'X';
    EXPECT_EQ(string.getType(), KyShaderParameter::StringType);
    EXPECT_STREQ(string.getString(), "plastic.tif") << "its own copy";
    EXPECT_NE(string.getString(), text);

    float rows[4][4];
    // Each element gets its own value, row by row: i = 6 fills rows[1][2] with 6.5, and
    // getFloats()[6] must return it. Halves are exact in a float, so the comparison needs no
    // tolerance.
    for (int i = 0; i < 16; ++i)
        rows[i / 4][i % 4] = float(i) + 0.5f;
    const KyShaderParameter matrix("xform", rows);
    // A parameter that only pointed at rows would now give -1 at index 15 instead of 15.5.
    rows[3][3] = -1;
    EXPECT_EQ(matrix.getType(), KyShaderParameter::MatrixType);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(matrix.getFloats()[i], float(i) + 0.5f) << i;
}

TEST(KyShaderDescription, ItOwnsItsParametersAndAnswersOnlyTheirIndexes)
{
    auto* description = new KyShaderDescription(KyShaderDescription::LightShader);
    EXPECT_EQ(description->getType(), KyShaderDescription::LightShader);
    EXPECT_EQ(description->property("type").toInt(), 1);
    char text[] = "shadow.shd";
    // QPointer becomes null when its object is destroyed, so the parameters' deletion can be
    // checked after the description is gone without touching freed memory.
    QPointer<KyShaderParameter> first = new KyShaderParameter("intensity", 1.0f);
    QPointer<KyShaderParameter> second = new KyShaderParameter("shadowname", text);
    description->addParameter(first);
    description->addParameter(second);
    EXPECT_EQ(description->getNumParameters(), 2);
    EXPECT_EQ(description->getParameter(0), first.data());
    EXPECT_EQ(description->getParameter(1), second.data());
    // With two parameters the valid indexes are 0 and 1. The nearest ones outside, -1 and 2, give
    // null.
    EXPECT_EQ(description->getParameter(-1), nullptr);
    EXPECT_EQ(description->getParameter(2), nullptr);
    delete description;
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
}
