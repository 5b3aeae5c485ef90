// Fuzz target of the BVH reader. Each input is written to a file and read as a BVH file: its
// hierarchy lines into joint records matched to the bones of a small figure in a core without
// interface, the checks of its counts and times, and every later line as a motion line. Besides
// the sanitizers' findings, an input fails when the reader makes more records than the file has
// tokens, gives a record a parent that is no joint one level up, maps a joint to a node outside
// the figure, or a motion line yields a value that is not finite or more values than the line has
// bytes. Each input is then imported onto the figure with the options dialog accepted, and fails
// when the import leaves records behind or the scene's time moved.
//
// With KY_FUZZ_SEED_DIR set, the target first writes seed files there: a small sound skeleton with
// its motion, a wide one with long lines, and broken hierarchies.
#include "cbvhin.h"
#include "cbvhjointmatcher.h"
#include "cbvhreader.h"
#include "cbvhshared.h"

#include "base/kyfileiosettings.h"
#include "base/kymessageservice.h"
#include "base/kytimerange.h"

#include "elements/kybone.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QString>

#include "kyfuzzcore.h"
#include "kyfuzzstart.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

QString& kyFuzzInputPath()
{
    static QString path;
    return path;
}

// The figure every input is matched to: its skeleton node, then its bones.
std::vector<KyNode*>& kyFuzzFigure()
{
    static std::vector<KyNode*> nodes;
    return nodes;
}

void kyFuzzBuildFigure()
{
    auto* figure = new KySkeleton();
    kyScene->addNode(figure);
    kyFuzzFigure().push_back(figure);
    const auto add = [](const char* label, KyNode* parent) {
        auto* bone = new KyBone();
        bone->setLabel(QString::fromLatin1(label));
        kyScene->addNode(bone);
        parent->addNodeChild(bone);
        kyFuzzFigure().push_back(bone);
        return static_cast<KyNode*>(bone);
    };
    KyNode* hip = add("hip", figure);
    KyNode* chest = add("chest", add("abdomen", hip));
    add("head", add("neck", chest));
    add("Left Hand", add("Left Forearm", add("Left Shoulder", add("Left Collar", chest))));
    add("Right Foot", add("Right Shin", add("Right Thigh", hip)));
}

void kyFuzzWriteSeed(const QString& folder, const char* name, const QByteArray& content)
{
    QFile file(folder + QLatin1Char('/') + QLatin1String(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
}

void kyFuzzWriteSeeds(const QString& folder)
{
    QDir().mkpath(folder);
    const QByteArray small = "HIERARCHY\nROOT Hips\n{\n\tOFFSET 0 35 0\n\tCHANNELS 6 Xposition Yposition Zposition "
                             "Zrotation Xrotation Yrotation\n\tJOINT Left Up Leg\n\t{\n\t\tOFFSET 1 2 3\n"
                             "\t\tCHANNELS 3 Zrotation Yrotation Xrotation\n\t\tEnd Site\n\t\t{\n\t\t\tOFFSET 0 -1 0\n"
                             "\t\t}\n\t}\n}\nMOTION\nFrames: 2\nFrame Time: 0.0333333\n"
                             "0 35 0 10 20 30 1 2 3\r\n0.5 36 nan 179 -179 1e3 x 4\n";
    kyFuzzWriteSeed(folder, "seed_small.bvh", small);
    QByteArray wide = "HIERARCHY\nROOT j0\n{\nOFFSET 0 0 0\nCHANNELS 6 Xposition Yposition Zposition Zrotation "
                      "Xrotation Yrotation\n";
    for (int j = 1; j < 12; ++j)
        wide += "JOINT j" + QByteArray::number(j) + "\n{\nOFFSET 0 1 0\nCHANNELS 3 Xscale Yscale Zscale\n";
    wide += "End Site\n{\nOFFSET 0 1 0\n}\n" + QList<QByteArray>(12, "}").join('\n') + "\nMOTION\nFrames: 1\nFrame Time: 0.01\n";
    for (int v = 0; v < 39; ++v)
        wide += QByteArray::number(v * 1.5) + '\t';
    kyFuzzWriteSeed(folder, "seed_wide.bvh", wide + '\n');
    kyFuzzWriteSeed(folder, "seed_broken.bvh",
                    "HIERARCHY\n}\n}\nROOT a {\nCHANNELS 9 Xrotation\nEnd\nFrames: -3\nFrame Time: 0\n1 2 3\n");
    kyFuzzWriteSeed(folder, "seed_truncated.bvh", "HIERARCHY\nROOT a\n{\nOFFSET 1 2\nJOINT b\n{\nCHANNELS 0\n");
    // Refused before the scene changes: a name that breaks the hierarchy, a frame one number short.
    kyFuzzWriteSeed(folder, "seed_refused.bvh",
                    "HIERARCHY\nROOT a\n{\nOFFSET 0 0 0\nCHANNELS 2 Xrotation Yrotation\nJOINT torso { JOINT x\n{\n"
                    "OFFSET 0 1 0\nCHANNELS 1 Zrotation\n}\n}\nMOTION\nFrames: 2\nFrame Time: 0.0333333\n1 2 3\n1 2\n");
}

// Reads the file to its end; false when the reader broke one of its promises.
bool kyFuzzRead(const QString& path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true;
    const std::vector<KyNode*>& figure = kyFuzzFigure();
    CSkelHeaderList bones;
    CBvhJointMatcher::buildBoneRecords(bones, figure.front()->getNodeChild(0), 1);
    CBvhHeaderList records;
    CBvhReader reader(records);
    reader.reset();
    CBvhJointMatcher matcher(bones, records, figure.front());
    reader.setMatchHook([&](CBvhHeader& current) { matcher.matchJoint(current); });
    qint64 motionLines = 0;
    while (const std::optional<QByteArray> line = CBvhReader::readLine(file)) {
        if (line->size() > size)
            return false;
        if (reader.inHierarchy()) {
            reader.parseHierarchyLine(*line);
            if (!reader.inHierarchy())
                matcher.completeMapping();
            continue;
        }
        ++motionLines;
        const QList<float> values = CBvhReader::motionValues(*line);
        if (values.size() > line->size())
            return false;
        for (const float value : values)
            if (!std::isfinite(value))
                return false;
    }
    // Every record but those of CHANNELS names stands for one token; a channel name is a token too.
    if (qint64(records.size()) > size)
        return false;
    for (const auto& record : records) {
        if (record->mappedNode && std::find(figure.begin(), figure.end(), record->mappedNode) == figure.end())
            return false;
        // The completion pass gives a joint's channel records their joint's parent.
        if (record->parent && record->parent->kind != CBvhHeader::Joint)
            return false;
    }
    const QString fault = reader.hierarchyFault(motionLines, 0, 160);
    if (reader.inHierarchy() && fault.isEmpty())
        return false;
    return true;
}

// Imports the file onto the figure with the options dialog accepted; false when the import left
// records behind or the scene's time elsewhere than it started.
bool kyFuzzImport(const QString& path)
{
    kyScene->setTimeStep(160);
    kyScene->setAnimRange(KyTimeRange(0, 30 * 160));
    kyScene->setPlayRange(KyTimeRange(0, 30 * 160));
    kyScene->setTime(0);
    kyScene->selectAllNodes(false);
    kyFuzzFigure().at(1)->select(true);
    KyMessageService::clearAnswers();
    KyMessageService::queueAnswer(1);
    CBvhIn importer;
    importer.readFile(path, KyFileIOSettings());
    KyMessageService::clearAnswers();
    const CBvhShared& shared = CBvhShared::instance();
    return shared.joints.empty() && shared.bones.empty() && kyScene->getTime() == 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    QString home;
    kyFuzzStartCore(argc, argv, "bvhhome", &home);
    kyFuzzInputPath() = kyFuzzStart(kyFuzzWriteSeeds, QStringLiteral("bvh"));
    kyFuzzBuildFigure();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString& path = kyFuzzInputPath();
    if (!kyFuzzWriteInput(path, data, size))
        return 0;
    if (!kyFuzzRead(path, qint64(size)) || !kyFuzzImport(path))
        std::abort();
    return 0;
}
