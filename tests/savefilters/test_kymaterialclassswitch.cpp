// The material-class switch that the character and materials presets write where a surface gets a
// new material of its stored class, and the report of the classes that could not be made.
#include "kypresettest.h"
#include "kyshadermaterial.h"
#include "kytestmaterial.h"

#include "elements/kynode.h"
#include "elements/kyscene.h"
#include "render/kydefaultmaterial.h"

namespace {

// Saves a small prop's materials through the character filter and the materials filter, and
// compares the script text each one writes with the creation code expected for that mix of
// material classes. Each test adds the surfaces first, selects the prop, then loops over both
// filters, so the two must give the same text. The scripts are only read here, not run. SetUp
// switches custom recording off for both filters, so that a choice left in the settings does not
// thin out what is written.
const char* const kyFiltersWithSwitch[] = {"KyCharacterFilter", "KyMaterialsFilter"};

class KyMaterialClassSwitchTest : public KyPresetTest
{
protected:
    void SetUp() override
    {
        KyPresetTest::SetUp();
        for (const char* group : {"CharacterFilter", "MaterialsFilter"}) {
            setSetting(QString::fromLatin1(group), QStringLiteral("SaveCustom"), false);
            setSetting(QString::fromLatin1(group), QStringLiteral("SaveCustomMaterial"), false);
        }
    }

    // The save check is not fatal: after a failed save the caller still gets a text back and its
    // own checks run as well. The loops pass the filter's name as the file name, which keeps the
    // two presets in separate files.
    QString saved(const char* filter, const QString& name)
    {
        const QString path = presetPath(name + QStringLiteral(".ks"));
        EXPECT_EQ(save(filter, path), 0u) << filter;
        return text(path);
    }
};

// Compared character by character, the leading tabs included. The script shows one message for the
// whole run, joining the class names gathered in m_aMissingClasses.
const QString kyReport = QStringLiteral(
    "\t\t\n\t\tif( m_aMissingClasses.length > 0 ){\n\t\t\tMessageBox.warning( \"The following types are not available:\" + "
    "m_aMissingClasses.join( \", \" ), \"Type Error\", \"OK\", \"\" );\n\t\t}\n");

} // namespace

// Four surfaces use three classes. KyDefaultMaterial comes first and last but gets a single case,
// so the cases stand in the order default, shader, test.
TEST_F(KyMaterialClassSwitchTest, SeveralClassesGiveOneCaseEachInFirstSeenOrder)
{
    KyNode* prop = addProp(QStringLiteral("vase"));
    addSurface(prop, new KyDefaultMaterial, QStringLiteral("glaze"));
    addSurface(prop, new KyShaderMaterial(definitionFile()), QStringLiteral("gold"));
    addSurface(prop, new KyTestMaterial, QStringLiteral("odd"), true);
    addSurface(prop, new KyDefaultMaterial, QStringLiteral("base"), true);
    kyScene->setPrimarySelection(prop);
    for (const char* filter : kyFiltersWithSwitch) {
        const QString code = saved(filter, QString::fromLatin1(filter));
        // Do not apply arg() to this text: its %1 and %2 belong to the generated script. The
        // default material is made without a try, while the other two add their class to
        // m_aMissingClasses when the constructor throws.
        const QString expected = QStringLiteral(
            "if( nIndex < 0 ){\t\t\tswitch( m_sMaterialType ){\n"
            "\t\t\t\tcase \"KyDefaultMaterial\":\n\t\t\t\t\toNewMaterial = new KyDefaultMaterial;\n\t\t\t\t\tbreak;\n"
            "\t\t\t\tcase \"KyShaderMaterial\":\n"
            "\t\t\t\t\tvar bDefExists = new KyFile( String( \"%1/%2\" ).arg( App.getScriptsPath() ).arg( m_sDefinitionFile ) ).exists();\n"
            "\t\t\t\t\tif( !bDefExists ){\n\t\t\t\t\t\tprint( String( \"\\\"%1\\\" not found.\" ).arg( m_sDefinitionFile ) );\n"
            "\t\t\t\t\t\treturn;\n\t\t\t\t\t}\n"
            "\t\t\t\t\telse if( oMaterial.className() == m_sMaterialType && oMaterial.getDefinitionFile() == m_sDefinitionFile ){\n"
            "\t\t\t\t\t\treturn;\n\t\t\t\t\t}\n\t\t\t\t\ttry{\n\t\t\t\t\t\toNewMaterial = new KyShaderMaterial( m_sDefinitionFile );\n"
            "\t\t\t\t\t}\n\t\t\t\t\tcatch( e ){\n"
            "\t\t\t\t\t\tm_aMissingClasses = addToArray( m_aMissingClasses, \"KyShaderMaterial\" );\n\t\t\t\t\t\treturn;\n"
            "\t\t\t\t\t}\n\t\t\t\t\tbreak;\n"
            "\t\t\t\tcase \"KyTestMaterial\":\n\t\t\t\t\ttry{\n\t\t\t\t\t\toNewMaterial = new KyTestMaterial;\n\t\t\t\t\t}\n"
            "\t\t\t\t\tcatch( e ){\n\t\t\t\t\t\tm_aMissingClasses = addToArray( m_aMissingClasses, \"KyTestMaterial\" );\n"
            "\t\t\t\t\t\treturn;\n\t\t\t\t\t}\n\t\t\t\t\tbreak;\n"
            "\t\t\t\tdefault:\n\t\t\t\t\tprint( String( \"\\\"%1\\\" is an unknown type.\" ).arg( m_sMaterialType ) );\n"
            "\t\t\t\t\treturn;\n\t\t\t}\n\t\t\toNewMaterial.setName( oMaterial.name );");
        EXPECT_TRUE(code.contains(expected))
            << filter << "\n" << code.mid(code.indexOf(QStringLiteral("if( nIndex < 0 )")), 1800).toStdString();
        // Two classes can fail here, yet one report serves both. The count also backs the order
        // checks below, because indexOf gives -1 for an absent report and that would pass the
        // second of them.
        EXPECT_EQ(code.count(kyReport), 1) << filter;
        EXPECT_GT(code.indexOf(kyReport), code.indexOf(QStringLiteral("clearBusyCursor();"))) << filter;
        EXPECT_LT(code.indexOf(kyReport), code.indexOf(QStringLiteral("function setMaterialProperties"))) << filter;
    }
}

// With one class no switch is written: the same steps move from five tabs to three, and the
// definition path is joined with + instead of arg().
TEST_F(KyMaterialClassSwitchTest, AShaderMaterialAloneIsMadeAtThreeTabsAndReported)
{
    KyNode* prop = addProp(QStringLiteral("ring"));
    addSurface(prop, new KyShaderMaterial(definitionFile()), QStringLiteral("gold"));
    kyScene->setPrimarySelection(prop);
    for (const char* filter : kyFiltersWithSwitch) {
        const QString code = saved(filter, QString::fromLatin1(filter));
        EXPECT_TRUE(code.contains(QStringLiteral(
            "if( nIndex < 0 ){\t\t\tvar bDefExists = new KyFile( App.getScriptsPath() + \"/\" + m_sDefinitionFile ).exists();\n"
            "\t\t\tif( !bDefExists ){\n")))
            << filter;
        EXPECT_TRUE(code.contains(QStringLiteral("\t\t\t\tm_aMissingClasses = addToArray( m_aMissingClasses, \"KyShaderMaterial\" );\n"
                                                 "\t\t\t\treturn;\n\t\t\t}\n\t\t\toNewMaterial.setName( oMaterial.name );")))
            << filter;
        EXPECT_FALSE(code.contains(QStringLiteral("switch( m_sMaterialType )"))) << filter;
        EXPECT_EQ(code.count(kyReport), 1) << filter;
        // Unlike the long text above, this %1 is filled in by the test itself.
        EXPECT_TRUE(code.contains(QStringLiteral("\t\t\t\tm_sDefinitionFile = \"%1\";\n").arg(definitionFile()))) << filter;
    }
}

// Two surfaces of one class need one creation line, with setName directly after it. Nothing is
// caught on this path, so no report is written either.
TEST_F(KyMaterialClassSwitchTest, DefaultMaterialsAloneGiveOnlyTheirCreationLine)
{
    KyNode* prop = addProp(QStringLiteral("cup"));
    addSurface(prop, new KyDefaultMaterial, QStringLiteral("clay"));
    addSurface(prop, new KyDefaultMaterial, QStringLiteral("paint"), true);
    kyScene->setPrimarySelection(prop);
    for (const char* filter : kyFiltersWithSwitch) {
        const QString code = saved(filter, QString::fromLatin1(filter));
        EXPECT_TRUE(code.contains(QStringLiteral("if( nIndex < 0 ){\t\t\toNewMaterial = new KyDefaultMaterial;\n"
                                                 "\t\t\toNewMaterial.setName( oMaterial.name );")))
            << filter;
        EXPECT_FALSE(code.contains(QStringLiteral("The following types are not available:"))) << filter;
    }
}
