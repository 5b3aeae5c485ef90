// Fuzz target of the Poser importer's frame. Each input is written as a Poser file inside a Poser
// content folder of a core without interface and imported as the file kind its first byte picks
// (figure, scene, light set, pose with a node selected, hand pose, or a compressed figure), with
// the line loop, the braces, the included files, the name arguments and the blocks that build
// figures, props, lights, cameras and materials over a small geometry file, with their channels,
// keys, joint parameters, morphs, value operations, deformer channels and movie information.
// Besides the sanitizers' findings an input fails when the import leaves an input file open, an undo hold
// open, or a parse mode stack without its outermost level.
//
// With KY_FUZZ_SEED_DIR set, the target first writes seed files there.
#include "kypz3importer.h"

#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "base/kyundostack.h"
#include "content/kycontentmgr.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"
#include "base/kyfileiosettings.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QString>

#include "kyfuzzcore.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The import state the checks read.
class KyFuzzPz3Importer : public KyPZ3Importer
{
public:
    bool sound() const { return !m_file && m_fileStack.isEmpty() && m_openPaths.isEmpty() && !m_modeStack.isEmpty() && m_modeStack.first() == TopLevel; }
};

QString& kyFuzzContent()
{
    static QString folder;
    return folder;
}

void kyFuzzWriteSeeds(const QString& folder)
{
    QDir().mkpath(folder);
    const QByteArray seeds[] = {
        "\x01version\n{\nnumber 4.01\n}\n* comment\n}\n} }\nreadScript\nreadScript :Runtime:in.cr2\n",
        "\x02readScript :Runtime:inc.pz2\nreadScript \"C:\\Poser\\Runtime\\libraries\\x.cr2\"\n{\n{\n",
        "\x03prop GetStringRes(1052,9)\nactor \"GetStringRes(1024, 6)\"\nfigure\n{\nname hip:1\n}\n",
        "\x04readScript :Runtime:in.crz\nreadScript c:\\runtime\\in.cr2\nreadScript ..\\..\\in.cr2\n",
        "\x05\t*\n\r\n\"\"\n{\tGetStringRes\nreadScript GetStringRes(1052,42)\n",
        "\x01" "figureResFile :Runtime:Geometries:f.obj\nactor hip:1\n{\n}\nactor chest:1\n{\nparent hip:1\norigin 0 1 0\n"
        "orientation 1 2 3\ngeomHandlerGeom 13 chest\nmaterial skin\n{\nKdColor 1 2 3 4\ntextureMap a.bum\n}\n"
        "alternateGeom\n{\nname Genitals Off\nobjFile 1 :Runtime:Geometries:f.obj\n}\n}\nfigure\n{\nroot hip:1\n"
        "weld chest:1\nhip:1\ninkyChain c\n{\naddLink hip:1\ngoal chest:1\nlinkWeight 0 2\n}\nconforming 1\n"
        "linkParms hip:1\nx\nchest:1\ny\nmaterial skin\n{\ntMax 2\n}\n}\n",
        "\x02prop ball\n{\nobjFileGeom 0 0 :Runtime:Geometries:f.obj\nsmartparent ball\nsubdivision 1\nhidden 1\n}\n"
        "light L\n{\nsmartparent ball\nlightType 1\nparent ball\n}\ncamera POSE_CAMERA\n{\nparent ball\n}\n"
        "prop ball\n{\nparent L\n}\nbaseProp b\n{\ndeformerProp m\n}\nmagnetDeformerProp m\n{\nbaseProp b\n}\n",
        "\x01morphBinaryFile none\nfigureResFile :Runtime:Geometries:f.obj\n"
        "actor hip:1\n{\nendPoint 0 2 0\nbend 1\ncastsShadow 0\noff\nchannels\n{\n}\nconformingTarget hip:1\n"
        "nonInkyParent hip:1\ngeomCustom\n{\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n}\nmaterial skin\n{\nKaColor 1 1 1 1\nKsColor 1 0 0\nReflectionColor 0 1 0\nNsExponent 40\n"
        "bumpStrength 2\nreflectionMap r.jpg\nreflectionStrength 1\nbumpMap NO_MAP\ntransparencyMap t.jpg\n"
        "shaderTree\n{\nnode x\n}\n}\n}\nmovieInfo\n{\n}\ndoc\n{\nuseCamera FACE_CAMERA\n"
        "useCamera SHADOW_1\n}\nmorphBinaryFile :Runtime:Geometries:f.pmd\n",
        "\x02sphereZoneProp z\n{\nnewFalloffCurve\nfalloffCpt 0 1\nfalloffCpt 1 0\nendFalloffCurve\nbuildSphere\n"
        "transformPerVertex\n}\nmagnetDeformerProp m\n{\naddZone z\n}\ncamera FACE_CAMERA\n{\n}\ndoc\n{\n"
        "useCamera FACE_CAMERA\nuseCamera\n}\n",
        "\x06" "figureResFile :Runtime:Geometries:f.obj\nactor hip:1\n{\n}\nactor chest:1\n{\nparent hip:1\n"
        "geomHandlerGeom 13 chest\nchannels\n{\nrotateY y\n{\nmin -10\nmax 10\nforceLimits 1\nkeys\n{\nk 0 200\n"
        "lin\nk 99999999999 1\nk\n}\n}\nrotateX x\n{\n}\nrotateZ z\n{\n}\nrotateX w\n{\n}\n"
        "translateY t\n{\ninitValue 1\nkeys\n{\nk 5 1\ncon\n}\n}\nscaleQ q\n{\n}\npropagatingScaleX p\n{\n}\n"
        "jointX jx\n{\nangles 0 90 -90 0\ndoBulge 1\nposBulgeLeft 1\nsphereMatsRaw\n{\n1 2 3 4\n}\n}\n"
        "twistY tw_a\n{\notherActor hip:1\nendPt 1\nstartPt 0\n}\ncurve c\n{\nflipped\n}\n"
        "smoothScaleZ s\n{\nsmoothZones 1 2 3 4\ncenter 1 2 3\n}\n"
        "targetGeom m\n{\nindexes 2\nnumbDeltas 3\nuseBinaryMorph\ndeltas\n{\nd 1 0.1 0.2 0.3\nd 99 1 1 1\n"
        "d -4 1 1 1\n}\nvalueOpDeltaAdd\nFigure 1\nhip:1\nlater\ndeltaAddDelta 0.5\n}\n"
        "valueParm later\n{\nvalueOpTimes\nFigure 1\nchest:1\nm\npointAtTarget hip:1\nhidden 1\n}\n"
        "geomChan g\n{\nhidden 1\n}\npointAtParm pa\n{\npointAtTarget hip:1\n}\n"
        "groups\n{\ngroupNode Transforms\n{\ncollapsed 1\nparmNode later\ngroupNode in/ner\n{\nparmNode m\n}\n}\n}\n"
        "}\n}\nfigure\n{\nroot hip:1\nlinkParms hip:1\nlater\nchest:1\nm\n}\n"
        "actor chest:1\n{\nchannels\n{\nvalueParm m\n{\nvalueOpDeltaAdd\nFigure 1\nchest:1\n",
        "\x01version\n{\nnumber 3\n}\nmovieInfo\n{\nframesPerSec 0\nframesPerSec 24\ncurrentFrame 2147483647\n"
        "loopStart 5\nloopEnd 2\nsoundFile :Runtime:none.wav\nsoundFile\n}\ncamera CAM\n{\nchannels\n{\n"
        "translateZ dollyZ\n{\nkeys\n{\nk 0 1\n}\n}\nrotateX r\n{\nkeys\n{\nk 0 45\n}\n}\nfocal f\n{\nkeys\n{\n"
        "k 0 40\n}\n}\n}\n}\nlight L\n{\nlightType 1\nchannels\n{\nkdRed r\n{\ninitValue 2\nmax 1\nkeys\n{\nk 0 0.5\n}\n}\n"
        "liteFalloffEnd s\n{\ninitValue 30\n}\nkdIntensity i\n{\nkeys\n{\nk 0 1\n}\n}\n}\n}\n"
        "baseProp b\n{\n}\nmagnetDeformerProp m\n{\nbaseProp b\naddZone z\n}\nsphereZoneProp z\n{\nchannels\n{\n"
        "scale s\n{\ninitValue 2\nkeys\n{\nk 0 3\n}\n}\n}\n}\nprop ball\n{\nobjFileGeom 0 0 :Runtime:Geometries:f.obj\n"
        "channels\n{\ndeformerPropChan m:2\n{\ninitValue 1\ndeformerProp m:2\nvalueOpPlus\nm\nm\nty\n}\n"
        "deformerPropChan\n}\n}\n",
        "\x03prop target\n{\ndeformTarget target\nchannels\n{\nvalueParm v\n{\nkeys\n{\nk 0 1\nk 100 2\nspl\n}\n}\n"
        "targetGeom none\n{\nkeys\n{\nk 1 1\n}\n}\ndeformerPropChan d\n{\n}\nrotateX x\n{\nkeys\n{\nk 3 400\n}\n}\n"
        "groupNode outside\n}\n}\n",
    };
    int i = 0;
    for (const QByteArray& seed : seeds) {
        QFile f(folder + QStringLiteral("/seed_%1").arg(i++));
        if (f.open(QIODevice::WriteOnly))
            f.write(seed);
    }
    // A scene of closing braces, then blocks that never close, as a damaged file ends.
    QByteArray unclosed("\x01");
    for (int line = 0; line < 10; ++line)
        unclosed += QByteArray(600, '}') + '\n';
    unclosed += "{\nactor x\n{\nname " + QByteArray(1000, 'A');
    QFile f(folder + QStringLiteral("/seed_unclosed"));
    if (f.open(QIODevice::WriteOnly))
        f.write(unclosed);
    // A damaged scene of some 100 KB that never closes its blocks: braces that close nothing, then
    // an actor whose name runs on to the end of the file.
    QFile longer(folder + QStringLiteral("/seed_unclosed_long"));
    if (longer.open(QIODevice::WriteOnly))
        longer.write("\x01" + QByteArray(2000, '}') + "{ actor x { name " + QByteArray(100000, 'A'));
}

// The input as the file of the kind its first byte picks; the rest is the file's text.
QString kyFuzzWriteFile(const uint8_t* data, size_t size)
{
    static const char* const names[] = {"in.cr2", "in.pz3", "in.lt2", "in.pz2", "in.hd2", "in.crz"};
    const int kind = size ? data[0] % 6 : 0;
    const QByteArray text(reinterpret_cast<const char*>(data) + (size ? 1 : 0), qsizetype(size ? size - 1 : 0));
    const QString path = kyFuzzContent() + QStringLiteral("/Runtime/") + QString::fromLatin1(names[kind]);
    if (kind == 5) {
        gzFile gz = gzopen(QFile::encodeName(path).constData(), "wb1");
        if (!gz)
            return QString();
        if (!text.isEmpty())
            gzwrite(gz, text.constData(), unsigned(text.size()));
        gzclose(gz);
        return path;
    }
    return kyFuzzWriteInput(path, reinterpret_cast<const uint8_t*>(text.constData()), size_t(text.size())) ? path
                                                                                                         : QString();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    QString home;
    kyFuzzStartCore(argc, argv, "pz3home", &home);
    kyFuzzStart(kyFuzzWriteSeeds, QStringLiteral("cr2"));
    kyFuzzContent() = home + QStringLiteral("/poser");
    QDir().mkpath(kyFuzzContent() + QStringLiteral("/Runtime"));
    QFile include(kyFuzzContent() + QStringLiteral("/Runtime/inc.pz2"));
    if (include.open(QIODevice::WriteOnly))
        include.write("version\n{\nnumber 5\n}\nreadScript\n}\n");
    include.close();
    QDir().mkpath(kyFuzzContent() + QStringLiteral("/Runtime/Geometries"));
    QFile geometry(kyFuzzContent() + QStringLiteral("/Runtime/Geometries/f.obj"));
    if (geometry.open(QIODevice::WriteOnly))
        geometry.write("v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\ng hip\nusemtl skin\nf 1 2 3\ng chest\nf 2 3 4\n");
    geometry.close();
    kyApp->getContentMgr()->addPoserDirectory(kyFuzzContent());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = kyFuzzWriteFile(data, size);
    if (path.isEmpty())
        return 0;
    KyMessageService::clearRequests();
    // Every input starts from the same scene: what the last one added goes, and with it the undo
    // steps that keep it (clearing the scene empties the undo stack), so a long run grows with
    // nothing but its corpus.
    kyScene->clear();
    auto* node = new KyNode;
    node->setObjectName(QStringLiteral("target"));
    kyScene->addNode(node);
    kyScene->setPrimarySelection(node);
    KyFuzzPz3Importer importer;
    importer.readFile(path, KyFileIOSettings());
    if (!importer.sound() || kyUndoStack->canPushItems()) {
        std::fprintf(stderr, "The import left a file, a hold or its mode stack broken\n");
        std::abort();
    }
    QFile::remove(path);
    return 0;
}
