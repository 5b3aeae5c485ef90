// The script libraries of the character, materials and shader presets: in the table by their
// names, and ending and starting exactly where the generated code continues them.
#include "kypresetlibrary.h"

#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

// Checks each library at both of its ends, since generated code is joined to it there without any
// gap. The last check on a pair of texts pins the small difference between the shader and the
// materials library.
TEST(KyPresetLibraries, EachLibraryStopsAtItsSeam)
{
    // The ends stop in mid-block. An ending such as "if( nIndex < 0 ){" leaves a brace open that
    // the generated code has to close, so even a tab or line end more or less matters.
    const struct { const char* name; const char* starts; const char* ends; } libraries[] = {
        {"characterfilterfunctions_1", "// KAV Studio Character Preset library\r\nvar g_sTOOL_NAME = \"Character Preset\";",
         "\t\tif( nIndex < 0 ){"},
        {"characterfilterfunctions_2", "\t\t\toNewMaterial.setName( oMaterial.name );\r\n",
         "\t\tacceptUndo( String( \"\\\"%1\\\"\" ).arg( g_sSCRIPT_NAME ) );\r\n\t\tclearBusyCursor();\r\n"},
        {"materialfilterfunctions", "// KAV Studio Materials Preset library\r\nvar g_sTOOL_NAME = \"Materials Preset\";",
         "\r\n\t\tif( nIndex < 0 ){"},
        {"materialfilterfunctions2", "\t\t\toNewMaterial.setName( oMaterial.name );\r\n", "\r\n\t\tbeginUndo();"},
        {"shaderfilterfunctions", "// KAV Studio Shader Preset library\r\nvar g_sTOOL_NAME = \"Shader Preset\";",
         "\r\n\t\tif( nIndex < 0 ){\r\n\t\t"},
    };
    // The table has to list its names in ascending QString order, so a new library goes in at its
    // sorted place and not at the end.
    const QStringList names = KyPresetLibrary::names();
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(names, sorted);
    for (const auto& library : libraries) {
        const QString text = KyPresetLibrary::find(QString::fromLatin1(library.name));
        ASSERT_FALSE(text.isEmpty()) << library.name;
        EXPECT_TRUE(names.contains(QString::fromLatin1(library.name))) << library.name;
        EXPECT_TRUE(text.startsWith(QString::fromLatin1(library.starts))) << library.name;
        EXPECT_TRUE(text.endsWith(QString::fromLatin1(library.ends))) << library.name << "\n" << text.right(120).toStdString();
        // The pattern finds a line feed after any character but a carriage return, so "a\n" and
        // "\n\n" fail while "\r\n" passes.
        EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[^\r]\n")))) << library.name << ": CR LF ends only";
    }
    // Two names share one text. Equal empty results cannot slip through, because the loop has
    // already asserted that the materials text is not empty.
    EXPECT_EQ(KyPresetLibrary::find(QStringLiteral("shaderfilterfunctions2")),
              KyPresetLibrary::find(QStringLiteral("materialfilterfunctions2")));
    // The shader preset keeps one missing class, the others a list.
    EXPECT_TRUE(KyPresetLibrary::find(QStringLiteral("shaderfilterfunctions")).contains(QStringLiteral("var m_aMissingClass = undefined;")));
    EXPECT_TRUE(KyPresetLibrary::find(QStringLiteral("materialfilterfunctions")).contains(QStringLiteral("var m_aMissingClasses = [];")));
}
