// The bindings between an owner's properties and a shader's parameters, read back as the typed
// tokens and values they add to a render's parameter list.
#include "kygeneralparam.h"
#include "kymappableparam.h"
#include "kymapparam.h"
#include "kyteststringproperty.h"

#include "base/kytsharedpointer.h"
#include "properties/kyboolproperty.h"
#include "properties/kycolorproperty.h"
#include "properties/kyenumproperty.h"
#include "properties/kyfloatproperty.h"
#include "properties/kyimageproperty.h"
#include "properties/kyintproperty.h"
#include "properties/kynodeproperty.h"
#include "render/kytexture.h"
#include "render/kytokenbuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

namespace {

// One parameter as the renderer receives it: the typed token and its value in text.
struct KyParamSeen
{
    QString token;
    QString value;
    bool operator==(const KyParamSeen& o) const { return token == o.token && value == o.value; }
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of KyParamSeen. With it a failing comparison prints entries such as "float Kd" = 0.75 for each
// list.
void PrintTo(const KyParamSeen& p, std::ostream* os)
{
    *os << '"' << p.token.toStdString() << "\" = " << p.value.toStdString();
}

// Runs one binding against the token buffer and copies out what it added. The buffer is reached
// through static calls and is therefore shared by every binding: without the reset at the start,
// parameters left over from earlier code would be counted as this binding's.
QList<KyParamSeen> kyParamsOf(const KyShaderParam& param)
{
    KyTokenBuffer::resetTokenList();
    param.addRendererTokens();
    char** tokens = nullptr;
    char** values = nullptr;
    // The two arrays run in parallel: tokens[i] names and types the value that values[i] points
    // to, and n is the length of both.
    const int n = KyTokenBuffer::getRendererArgs(&tokens, &values);
    QList<KyParamSeen> seen;
    for (int i = 0; i < n; ++i) {
        const QString token = QString::fromLatin1(tokens[i]);
        QString value;
        // The value pointers carry no type, so the word at the front of the token decides how each
        // one is read. A token of another type keeps an empty value but is still listed, so an
        // unexpected parameter fails the comparison instead of vanishing.
        if (token.startsWith(QLatin1String("float "))) {
            // The default format keeps six significant digits, so 0.75f reads as "0.75" and 16.0f
            // as "16", without trailing zeros.
            value = QString::number(*reinterpret_cast<const float*>(values[i]));
        } else if (token.startsWith(QLatin1String("color "))) {
            // A colour is three floats in a row. A blue of 51 arrives as 51/255 and prints as
            // "0.2", since the six digits hide the float's rounding.
            const float* c = reinterpret_cast<const float*>(values[i]);
            value = QStringLiteral("%1 %2 %3").arg(c[0]).arg(c[1]).arg(c[2]);
        } else if (token.startsWith(QLatin1String("string "))) {
            // A string value points to a char pointer, not to the characters themselves, hence the
            // extra dereference. A null pointer and an empty text both compare equal to the
            // QString() a case may expect.
            value = QString::fromUtf8(*reinterpret_cast<const char* const*>(values[i]));
        }
        seen << KyParamSeen{token, value};
    }
    // Clearing is possible only now: the loop above has copied every token and value into
    // QStrings, so nothing returned still points into the buffer.
    KyTokenBuffer::resetTokenList();
    return seen;
}

// A mappable float whose map is said to be there although none is set.
class KyMappedWithoutMapProperty : public KyFloatProperty
{
public:
    // The constructor makes the property mappable but sets no map, while isMapped() below claims
    // one. A binding that trusts isMapped() therefore meets a null map, a state the ordinary
    // setters used in this test do not produce.
    KyMappedWithoutMapProperty() : KyFloatProperty(QStringLiteral("Bump"), false, true, 0.25f) { setIsMappable(true); }
    bool isMapped() const override { return true; }
};

// Gives the source path and the temporary file name different endings, "/maps/wood.png" against
// "wood.tdl", so that the expected values show which of the two a binding passes on.
KyTSharedPointer<KyTexture> kyTexture(const QString& temp)
{
    KyTSharedPointer<KyTexture> texture(new KyTexture(QStringLiteral("/maps/") + temp + QStringLiteral(".png")));
    texture->setTempFilename(temp + QStringLiteral(".tdl"));
    return texture;
}

struct KyBindingCase
{
    const char* what;
    // Builds the binding and puts the properties it points to into the vector, which the caller
    // keeps alive for as long as the binding is used.
    std::function<std::unique_ptr<KyShaderParam>(std::vector<std::unique_ptr<KyProperty>>&)> make;
    // Compared as a list, so the order of the parameters counts too. An empty list means that the
    // binding must add nothing at all.
    QList<KyParamSeen> expected;
};

// The vector takes ownership through the base class, while the typed pointer returned lets a case
// go on to call setters of P, such as addItem or setMap. The caller must not delete it.
template <class P, class... A>
P* kyOwned(std::vector<std::unique_ptr<KyProperty>>& keep, A&&... args)
{
    auto* p = new P(std::forward<A>(args)...);
    keep.emplace_back(p);
    return p;
}

} // namespace

TEST(KyShaderParam, EachKindOfBindingAddsWhatItsPropertyHolds)
{
    // Static storage lets the lambdas below use the textures without a capture. It also keeps them
    // alive while properties hold the raw pointers taken from them.
    static const KyTSharedPointer<KyTexture> wood = kyTexture(QStringLiteral("wood"));
    static const KyTSharedPointer<KyTexture> bump = kyTexture(QStringLiteral("bump"));
    const KyBindingCase cases[] = {
        {"float property",
         [](auto& keep) {
             return std::make_unique<KyGeneralParam>(
                 kyOwned<KyFloatProperty>(keep, QStringLiteral("Kd"), true, true, 0.75f), QStringLiteral("Kd"));
         },
         {{QStringLiteral("float Kd"), QStringLiteral("0.75")}}},
        {"int property",
         [](auto& keep) {
             // Whole numbers go out under a float token as well; the property's name "Samples"
             // plays no part, only the token name "samples" given to the binding.
             return std::make_unique<KyGeneralParam>(
                 kyOwned<KyIntProperty>(keep, QStringLiteral("Samples"), true, true, 16), QStringLiteral("samples"));
         },
         {{QStringLiteral("float samples"), QStringLiteral("16")}}},
        {"bool property",
         [](auto& keep) {
             return std::make_unique<KyGeneralParam>(
                 kyOwned<KyBoolProperty>(keep, QStringLiteral("Flip"), true, true, true), QStringLiteral("flip"));
         },
         {{QStringLiteral("float flip"), QStringLiteral("1")}}},
        {"enumerated property",
         [](auto& keep) {
             // The index is what goes out, not the item's text: setValue(2) picks "c", the third
             // item counted from 0, and the parameter reads 2.
             auto* e = kyOwned<KyEnumProperty>(keep, QStringLiteral("Mode"), true, true);
             e->addItem(QStringLiteral("a"));
             e->addItem(QStringLiteral("b"));
             e->addItem(QStringLiteral("c"));
             e->setValue(2);
             return std::make_unique<KyGeneralParam>(e, QStringLiteral("mode"));
         },
         {{QStringLiteral("float mode"), QStringLiteral("2")}}},
        {"colour property",
         [](auto& keep) {
             return std::make_unique<KyGeneralParam>(
                 kyOwned<KyColorProperty>(keep, QStringLiteral("Tint"), true, true, QColor(255, 0, 51)),
                 QStringLiteral("tint"));
         },
         {{QStringLiteral("color tint"), QStringLiteral("1 0 0.2")}}},
        {"image property without an image",
         [](auto& keep) {
             // Without an image the parameter is left out altogether instead of being sent as an
             // empty string, unlike the mappable binding with a null map further down.
             return std::make_unique<KyGeneralParam>(kyOwned<KyImageProperty>(keep, QStringLiteral("Tex"), true),
                                                     QStringLiteral("texname"));
         },
         {}},
        {"image property with an image",
         [](auto& keep) {
             auto* image = kyOwned<KyImageProperty>(keep, QStringLiteral("Tex"), true);
             image->setValue(wood.getPointer());
             return std::make_unique<KyGeneralParam>(image, QStringLiteral("texname"));
         },
         {{QStringLiteral("string texname"), QStringLiteral("wood.tdl")}}},
        {"text property",
         [](auto& keep) {
             return std::make_unique<KyGeneralParam>(
                 kyOwned<KyStringProperty>(keep, QStringLiteral("Space"), QStringLiteral("camera")),
                 QStringLiteral("coordsys"));
         },
         {{QStringLiteral("string coordsys"), QStringLiteral("camera")}}},
        {"node property",
         [](auto& keep) {
             // A node has no form as a number, colour or text, so the binding adds nothing even
             // though its property is set.
             return std::make_unique<KyGeneralParam>(kyOwned<KyNodeProperty>(keep, QStringLiteral("Target"), true, true),
                                                     QStringLiteral("target"));
         },
         {}},
        {"general binding not yet resolved",
         [](auto&) { return std::make_unique<KyGeneralParam>(nullptr, QStringLiteral("Kd")); },
         {}},
        {"mappable float, not mapped",
         [](auto& keep) {
             // Being mappable is not enough: until a map is set, only the plain value is added and
             // the "bumpMap" token stays out.
             auto* f = kyOwned<KyFloatProperty>(keep, QStringLiteral("Bump"), true, true, 0.5f);
             f->setIsMappable(true);
             return std::make_unique<KyMappableParam>(f, QStringLiteral("bumpAmount"), QStringLiteral("bumpMap"));
         },
         {{QStringLiteral("float bumpAmount"), QStringLiteral("0.5")}}},
        {"mappable float, mapped",
         [](auto& keep) {
             // A mapped float sends both parameters, the value first and the map after it. The
             // value is not replaced by the map.
             auto* f = kyOwned<KyFloatProperty>(keep, QStringLiteral("Bump"), true, true, 0.5f);
             f->setIsMappable(true);
             f->setMap(bump.getPointer());
             return std::make_unique<KyMappableParam>(f, QStringLiteral("bumpAmount"), QStringLiteral("bumpMap"));
         },
         {{QStringLiteral("float bumpAmount"), QStringLiteral("0.5")},
          {QStringLiteral("string bumpMap"), QStringLiteral("bump.tdl")}}},
        {"mappable colour, mapped",
         [](auto& keep) {
             // A mapped colour sends the map before the colour, the reverse of the float above.
             // Since the lists are compared in order, swapping the two in the binding would fail
             // this case.
             auto* c = kyOwned<KyColorProperty>(keep, QStringLiteral("Diffuse Color"), true, true, QColor(0, 255, 0));
             c->setIsMappable(true);
             c->setMap(wood.getPointer());
             return std::make_unique<KyMappableParam>(c, QStringLiteral("Cs"), QStringLiteral("CsMap"));
         },
         {{QStringLiteral("string CsMap"), QStringLiteral("wood.tdl")}, {QStringLiteral("color Cs"), QStringLiteral("0 1 0")}}},
        {"mapped, with a null map",
         [](auto& keep) {
             // The map token is still added, with an empty value, because isMapped() alone decides
             // whether it goes out. The binding has to cope with the null map on the way.
             return std::make_unique<KyMappableParam>(kyOwned<KyMappedWithoutMapProperty>(keep), QStringLiteral("bumpAmount"),
                                                      QStringLiteral("bumpMap"));
         },
         {{QStringLiteral("float bumpAmount"), QStringLiteral("0.25")}, {QStringLiteral("string bumpMap"), QString()}}},
        {"map binding, not mapped",
         [](auto& keep) {
             // This kind of binding carries the map only, so the 0.5 of the property never
             // appears, and without a map the list is empty.
             auto* f = kyOwned<KyFloatProperty>(keep, QStringLiteral("Bump"), true, true, 0.5f);
             f->setIsMappable(true);
             return std::make_unique<KyMapParam>(f, QStringLiteral("bumpMap"));
         },
         {}},
        {"map binding, mapped",
         [](auto& keep) {
             auto* f = kyOwned<KyFloatProperty>(keep, QStringLiteral("Bump"), true, true, 0.5f);
             f->setIsMappable(true);
             f->setMap(bump.getPointer());
             return std::make_unique<KyMapParam>(f, QStringLiteral("bumpMap"));
         },
         {{QStringLiteral("string bumpMap"), QStringLiteral("bump.tdl")}}},
    };
    for (const KyBindingCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the binding so that it is destroyed after it: locals go in reverse
        // order, and the binding never outlives the property it points to.
        std::vector<std::unique_ptr<KyProperty>> keep;
        const std::unique_ptr<KyShaderParam> param = c.make(keep);
        EXPECT_EQ(kyParamsOf(*param), c.expected);
    }
}

// Checks what a binding answers about itself, without going through the token buffer, and above
// all what it says while its property pointer is still null.
TEST(KyShaderParam, KindsFollowThePropertyClassAndTheFileStateOfTheBinding)
{
    KyColorProperty colour(QStringLiteral("Tint"), true, true, QColor(Qt::red));
    KyFloatProperty number(QStringLiteral("Kd"), true, true, 1.0f);
    KyImageProperty image(QStringLiteral("Tex"), true);
    KyNodeProperty node(QStringLiteral("Target"), true, true);

    KyGeneralParam general(nullptr, QStringLiteral("tok"));
    EXPECT_EQ(general.getType(), KyShaderParam::General);
    EXPECT_EQ(general.getKind(), KyGeneralParam::NoKind) << "a binding read from a file has no property yet";
    // The image counts as text because its parameter is a file name. The last pair sets the
    // pointer back to null, after a node that also has no kind.
    const std::pair<KyProperty*, int> kinds[] = {{&colour, KyGeneralParam::ColorKind},
                                                 {&number, KyGeneralParam::NumberKind},
                                                 {&image, KyGeneralParam::TextKind},
                                                 {&node, KyGeneralParam::NoKind},
                                                 {nullptr, KyGeneralParam::NoKind}};
    for (const auto& [property, kind] : kinds) {
        // One binding takes all the properties in turn, so a kind remembered from the previous
        // property would show: after the colour it must turn to NumberKind, and so on.
        general.setProperty(property);
        EXPECT_EQ(general.getKind(), kind) << (property ? property->metaObject()->className() : "null");
        EXPECT_EQ(general.getProperty(), property);
    }
    // The loop left the binding with a null property, so it needs one again. With an image only
    // the string token may answer; the float and colour tokens are null and the colour value is
    // invalid.
    general.setProperty(&image);
    EXPECT_EQ(general.getStringToken(), QStringLiteral("tok"));
    EXPECT_TRUE(general.getFloatToken().isNull());
    EXPECT_TRUE(general.getColorToken().isNull());
    EXPECT_FALSE(general.getColorValue().isValid());

    // A mappable binding is a colour or else a float, also before its pointer is resolved.
    KyMappableParam mappable(nullptr, QStringLiteral("v"), QStringLiteral("m"));
    EXPECT_EQ(mappable.getType(), KyShaderParam::Mappable);
    // With a null property there is no class to look at, so the float kind is the fallback, and
    // the value read below is 0 instead of a dereference of the null pointer.
    EXPECT_EQ(mappable.getKind(), KyMappableParam::FloatKind);
    EXPECT_FALSE(mappable.isString());
    EXPECT_EQ(mappable.getFloatValue(), 0.0f);
    mappable.setProperty(&colour);
    EXPECT_EQ(mappable.getKind(), KyMappableParam::ColorKind);
    // The string token is the map's name "m", not the value's name "v", and it is there although
    // the colour has no map.
    EXPECT_EQ(mappable.getStringToken(), QStringLiteral("m"));
    EXPECT_EQ(mappable.getColorValue(), QColor(Qt::red));

    // The number is a float property, yet the binding denies being a float: it stands for the map
    // alone. The token is known without a map, while the value stays null.
    KyMapParam map(&number, QStringLiteral("m"));
    EXPECT_EQ(map.getType(), KyShaderParam::Map);
    EXPECT_FALSE(map.isFloat());
    EXPECT_FALSE(map.isColor());
    EXPECT_EQ(map.getStringToken(), QStringLiteral("m"));
    EXPECT_TRUE(map.getStringValue().isNull());
}
