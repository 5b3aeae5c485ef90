// The built-in string resources that Poser files name with "GetStringRes(table,index)": body part,
// camera, light, prop, parameter and map names, hand poses and the paths of the stock geometries.
#include "kypz3importer.h"

#include <QtCore/QtGlobal>

namespace {

// Table 1024. An entry's position is its key, counted from 1, so entries here and in the tables
// below must not be sorted, merged or removed: GetStringRes(1024,6) has to stay "Hip". A new name
// can only go at the end without shifting others.
const char* const kyPz3BodyParts[] = {
    "Body", "Head", "Neck", "Chest", "Abdomen", "Hip", "Left Thigh", "Left Shin", "Left Foot", "Right Thigh",
    "Right Shin", "Right Foot", "Left Shoulder", "Left Forearm", "Left Hand", "Right Shoulder",
    "Right Forearm", "Right Hand", "Left Collar", "Right Collar", "Jaw", "Left Pinky 1", "Left Pinky 2",
    "Left Pinky 3", "Right Pinky 1", "Right Pinky 2", "Right Pinky 3", "Left Ring 1", "Left Ring 2",
    "Left Ring 3", "Right Ring 1", "Right Ring 2", "Right Ring 3", "Left Mid 1", "Left Mid 2", "Left Mid 3",
    "Right Mid 1", "Right Mid 2", "Right Mid 3", "Left Index 1", "Left Index 2", "Left Index 3",
    "Right Index 1", "Right Index 2", "Right Index 3", "Left Thumb 1", "Left Thumb 2", "Left Thumb 3",
    "Right Thumb 1", "Right Thumb 2", "Right Thumb 3", "Left Toe", "Right Toe", "Neck 1", "Neck 2",
    "Right Finger 1", "Right Claw 1", "Right Finger 2", "Right Claw 2", "Right Finger 3", "Right Claw 3",
    "Left Finger 1", "Left Claw 1", "Left Finger 2", "Left Claw 2", "Left Finger 3", "Left Claw 3",
    "Right Toe 1", "Right Toe 2", "Left Toe 1", "Left Toe 2", "Tail 1", "Tail 2", "Tail 3", "Tail 4",
    "Left Up Arm", "Right Up Arm", "Left Wrist", "Right Wrist", "Lower Neck", "Upper Neck", "Left Leg",
    "Right Leg", "Left Ankle", "Right Ankle", "Waist", "Left Ear 1", "Right Ear 1", "Left Ear 2",
    "Right Ear 2", "Left Ear 3", "Right Ear 3", "Tail Fins", "Right Pect Fin", "Left Pect Fin", "Body 1",
    "Body 2", "Body 3", "Body 4", "Body 5", "Left Eye", "Right Eye", "InnerMatSphere", "outerMatSphere",
    "nullMatSphere"
};

// Table 1025. Position outranks grouping: the first three shadow cameras are entries 7 to 9, but
// the fourth is entry 18, at the end. These are spaced names, unlike the "FACE_CAMERA" style that
// the top-level parser compares with.
const char* const kyPz3Cameras[] = {
    "Main Camera", "Side Camera", "Top Camera", "Front Camera", "Posing Camera", "Dolly Camera",
    "Shadow Lite 1 Cam", "Shadow Lite 2 Cam", "Shadow Lite 3 Cam", "Right Camera", "Left Camera",
    "Face Camera", "LHand Camera", "RHand Camera", "Aux Camera", "Back Camera", "Bottom Camera",
    "Shadow Cam Lite 4"
};

// Table 1026. Its numbering is separate from that of the geometry table: "Ball" is entry 1 here,
// while ball.obj is entry 9 there.
const char* const kyPz3Props[] = {
    "Ball", "Box", "Cane", "Stairs", "Torus", "Cyl", "Cone", "Square", "GROUND", "UNIVERSE"
};

// Table 1027. With three entries, index 4 is already out of range and gives an empty string.
const char* const kyPz3Lights[] = {
    "Light 1", "Light 2", "Light 3"
};

// Table 1028. "Curve" (51) and "curve" (52) differ only in case, yet each holds its own place;
// merging them would move "Up-Down" from 53 to 52.
const char* const kyPz3Parameters[] = {
    "Taper", "Twist", "Side-Side", "Bend", "Scale", "xScale", "yScale", "zScale", "xRotate", "yRotate",
    "zRotate", "xTrans", "yTrans", "zTrans", "Focal", "Pitch", "Yaw", "Roll", "Red", "Green", "Blue",
    "Intensity", "Turn", "Front-Back", "DollyX", "DollyY", "DollyZ", "Shadow", "Map Size", "PanX", "PanY",
    "Zoom", "xTranB", "yTranB", "yTranB", "xOffset", "yOffset", "zOffset", "xOrbit", "yOrbit", "zOrbit",
    "Hand Type", "BreastSize", "OriginX", "OriginY", "OriginZ", "Fatness", "Grasp", "Thumb Grasp", "Spread",
    "Curve", "curve", "Up-Down"
};

// Table 1029. Repeated names hold places as well: "raptor texture" is both 44 and 45, and dropping
// one would move "wolfmap" from 46 to 45. Entries 7 and 16 differ only in the case of their first
// letter.
const char* const kyPz3Maps[] = {
    "No Bump", "Male Muscle Bump", "Female Muscle Bump", "None", "Male Muscle Texture",
    "Female Muscle Texture", "Ground Default Texture", "male casual texture", "female casual texture",
    "male nude texture", "female nude texture", "male business texture", "female business texture",
    "child nude texture", "child casual texture", "ground Default Texture", "angelfishmap",
    "biz man texture", "biz woman texture", "casual child texture", "casual man texture",
    "casual woman texture", "cat texture", "child hair texture", "dog texture", "dolphin texture",
    "female hair 1 texture", "female hair 2 texture", "female hair 3 texture", "female hair 4 texture",
    "female hair 5 texture", "frogmap", "hand texture", "horse texture", "lionmap", "male hair 1 texture",
    "male hair 2 texture", "male hair 3 texture", "male hair 4 texture", "male hair 5 texture",
    "nude child texture", "nude man texture", "nude woman texture", "raptor texture", "raptor texture",
    "wolfmap", "p4 man bump", "p4 man bump", "p4 man texture", "p4 man texture2", "p4 woman bump",
    "p4 woman bump", "p4 woman texture", "p4 woman texture2", "p4casboy", "p4casgirl", "p4infant",
    "p4nudboy", "p4nudgrl", "snakelo"
};

// Table 1037, with indexes from 1 ("Relaxed") to 20 ("OK").
const char* const kyPz3HandPoses[] = {
    "Relaxed", "Cupped", "Limp", "Quirky relaxed", "Greetings", "Flat", "Coupled", "Reach", "Taut", "Spread",
    "Push", "Scratch", "Scrape", "Gnarled", "Fist", "Pont", "Gun Point", "Peace", "Pinky Point", "OK"
};

// Table 1052. The single spaces at 1 to 8, 13 and 41 keep the later paths at their numbers, such
// as 9 for ball.obj and 42 for manikin.obj. The paths are written with colons, a form that
// resolveRuntimePath() turns into slashes below a content folder.
const char* const kyPz3Geometries[] = {
    " ", " ", " ", " ", " ", " ", " ", " ", ":Runtime:Geometries:props:ball.obj",
    ":Runtime:Geometries:props:box.obj", ":Runtime:Geometries:props:cane.obj",
    ":Runtime:Geometries:props:stairs.obj", " ", ":Runtime:Geometries:props:cone.obj",
    ":Runtime:Geometries:props:cylTex.obj", ":Runtime:Geometries:props:square.obj",
    ":Runtime:Geometries:props:torusThin.obj", ":Runtime:Geometries:maleOrig:maleOrig.obj",
    ":Runtime:Geometries:maleNudeHi:maleNudeHi.obj", ":Runtime:Geometries:maleNudeLo:maleNudeLo.obj",
    ":Runtime:Geometries:maleSuitHi:maleSuitHi.obj", ":Runtime:Geometries:maleSuitLo:maleSuitLo.obj",
    ":Runtime:Geometries:maleCasHi:maleCasHi.obj", ":Runtime:Geometries:maleCasLo:maleCasLo.obj",
    ":Runtime:Geometries:maleSkeleton:maleSkeleton.obj", ":Runtime:Geometries:maleStick:maleStick.obj",
    ":Runtime:Geometries:femaleOrig:femaleOrig.obj", ":Runtime:Geometries:femaleNudeHi:femaleNudeHi.obj",
    ":Runtime:Geometries:femaleNudeLo:femaleNudeLo.obj", ":Runtime:Geometries:femaleSuitHi:femaleSuitHi.obj",
    ":Runtime:Geometries:femaleSuitLo:femaleSuitLo.obj", ":Runtime:Geometries:femaleCasHi:femaleCasHi.obj",
    ":Runtime:Geometries:femaleCasLo:femaleCasLo.obj",
    ":Runtime:Geometries:femaleSkeleton:femaleSkeleton.obj",
    ":Runtime:Geometries:femaleStick:femaleStick.obj", ":Runtime:Geometries:childNudeHi:childNudeHi.obj",
    ":Runtime:Geometries:childNudeLo:childNudeLo.obj", ":Runtime:Geometries:childCasHi:childCasHi.obj",
    ":Runtime:Geometries:childCasLo:childCasLo.obj", ":Runtime:Geometries:childStick:childStick.obj", " ",
    ":Runtime:Geometries:manikin:manikin.obj"
};

// Indexes count from 1; an index outside the table writes a debug line naming the table.
template <size_t N>
QString kyPz3Entry(const char* const (&table)[N], int index, const char* invalid)
{
    // N is taken from the array itself, so a table can grow without a count to update. For the ten
    // props, index 10 reads table[9], "UNIVERSE", while 0 and 11 both give the debug line and an
    // empty string.
    if (index < 1 || index > int(N)) {
        qDebug("%s", invalid);
        return QString();
    }
    // Latin-1 is enough because the tables hold plain ASCII.
    return QString::fromLatin1(table[index - 1]);
}

} // namespace

// The table number picks a lookup function, and the index is checked there against that table's
// length. An unknown table gives an empty string, as a bad index does, so a caller cannot tell the
// two apart from the result; only the debug line differs. A new table needs a case here as well as
// its own function.
QString KyPZ3Importer::getStringRes(int table, int index)
{
    switch (table) {
    case 1024:
        return getStringRes1024(index);
    case 1025:
        return getStringRes1025(index);
    case 1026:
        return getStringRes1026(index);
    case 1027:
        return getStringRes1027(index);
    case 1028:
        return getStringRes1028(index);
    case 1029:
        return getStringRes1029(index);
    case 1037:
        return getStringRes1037(index);
    case 1052:
        return getStringRes1052(index);
    default:
        qDebug("Invalid resource ID passed to KyPZ3Importer::getStringRes()");
        return QString();
    }
}

// GetStringRes(1024,1) gives "Body"; index 0 gives an empty string.
QString KyPZ3Importer::getStringRes1024(int index)
{
    return kyPz3Entry(kyPz3BodyParts, index, "Invalid resource ID passed to KyPZ3Importer::getStringRes1024()");
}

// Index 12, for example, gives "Face Camera".
QString KyPZ3Importer::getStringRes1025(int index)
{
    return kyPz3Entry(kyPz3Cameras, index, "Invalid resource ID passed to KyPZ3Importer::getStringRes1025()");
}

// "GROUND" (9) and "UNIVERSE" (10) come back in capitals, and parseTopLevelLine() compares
// "UNIVERSE" in just that case.
QString KyPZ3Importer::getStringRes1026(int index)
{
    return kyPz3Entry(kyPz3Props, index, "Invalid resource ID passed to KyPZ3Importer::getStringRes1026()");
}

// Indexes 1 to 3 are valid here.
QString KyPZ3Importer::getStringRes1027(int index)
{
    return kyPz3Entry(kyPz3Lights, index, "Invalid resource ID passed to KyPZ3Importer::getStringRes1027()");
}

// Names come back with their case unchanged, so 4 gives "Bend" and 6 gives "xScale".
QString KyPZ3Importer::getStringRes1028(int index)
{
    return kyPz3Entry(kyPz3Parameters, index, "Invalid resource ID passed to KyPZ3Importer::getStringRes1028()");
}

// Entries 1 ("No Bump") and 4 ("None") are ordinary strings in the result; a caller that wants
// them to mean no map has to compare the text.
QString KyPZ3Importer::getStringRes1029(int index)
{
    return kyPz3Entry(kyPz3Maps, index, "Invalid resource ID passed to KyPZ3Importer::getStringRes1029()");
}

// Index 15, for example, gives "Fist".
QString KyPZ3Importer::getStringRes1037(int index)
{
    return kyPz3Entry(kyPz3HandPoses, index, "Invalid resource ID passed to KyPZ3Importer::getStringRes1037()");
}

// A placeholder entry is in range, so index 13 returns a single space without a debug line.
// Testing the result with isEmpty() therefore does not catch it.
QString KyPZ3Importer::getStringRes1052(int index)
{
    return kyPz3Entry(kyPz3Geometries, index, "Invalid resource ID passed to KyPZ3Importer::getStringRes1052()");
}
