// Fuzz target of the Posivex folder's two files: the template sets "Templates.ksx" and a template
// with its points. The first byte of an input chooses the file, the rest is its text. Besides the
// sanitizers' findings, an input fails when a look-up names a file that no template of the sets
// holds, or when a template gives more points than its text could hold.
//
// The core without interface runs from a home folder of its own below KY_FUZZ_WORK_DIR. With
// KY_FUZZ_SEED_DIR set, the target first writes seed inputs there.
#include "cboneselector.h"
#include "ctemplatesetlist.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtGui/QImage>
#include <QtGui/QPixmap>

#include "kyfuzzcore.h"

#include <cstdlib>

namespace {

QString& kyFuzzPosivex()
{
    static QString folder;
    return folder;
}

void kyFuzzWriteSeeds(const QString& folder)
{
    QDir().mkpath(folder);
    const struct
    {
        const char* name;
        QByteArray bytes;
    } seeds[] = {
        {"sets.bin", "S<sets><title>T</title><default_set>B</default_set><default_label>Body</default_label>\n"
                     "<tplset><name>B</name><dynamics_file>d.ksx</dynamics_file><geometry><name>boxman</name></geometry>\n"
                     "<template><label>Body</label><file>body.ksx</file></template></tplset></sets>\n"},
        {"template.bin", "T<t><bg_file>body.png</bg_file><bone_data><xpos>10</xpos><ypos>12</ypos><bone_name>lThigh</bone_name>"
                         "<prim_map>xrot</prim_map><prim_map_dir>neg</prim_map_dir></bone_data>"
                         "<bone_data><jump_tab>Face</jump_tab></bone_data>"
                         "<morph_data><xpos>3</xpos><ypos>4</ypos><morph_name>Smile</morph_name></morph_data></t>\n"},
        {"broken.bin", "T<t><bg_file>body.png</bg_file><bone_data><xpos>1"},
    };
    for (const auto& seed : seeds) {
        QFile f(folder + QLatin1Char('/') + QLatin1String(seed.name));
        if (f.open(QIODevice::WriteOnly))
            f.write(seed.bytes);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    QString home;
    kyFuzzStartCore(argc, argv, "posivex", &home);
    kyFuzzStart(kyFuzzWriteSeeds, QStringLiteral("xml"));
    kyFuzzPosivex() = CTemplateSetList::getPosivexFolder();
    QDir().mkpath(kyFuzzPosivex());
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    if (!picture.save(kyFuzzPosivex() + QStringLiteral("body.png")))
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QString folder = kyFuzzPosivex();
    const QByteArray text(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    if ((data[0] & 1) == 1) {
        if (!kyFuzzWriteInput(folder + QStringLiteral("Templates.ksx"), data + 1, size - 1))
            std::abort();
        CTemplateSetList sets;
        if (!sets.load())
            return 0;
        QStringList files;
        QStringList stems = {QString(), QStringLiteral("boxman")};
        for (const CTemplateSetData& set : sets.getSets()) {
            stems << set.figureNames;
            for (const CTemplateData& tpl : set.templates)
                files << tpl.file;
        }
        for (const QString& stem : std::as_const(stems)) {
            for (const QString& label : {sets.getDefaultLabel(), QStringLiteral("Body")}) {
                const QString file = sets.getFileForFigure(stem, label);
                if (!file.isEmpty() && !files.contains(file))
                    std::abort();
                sets.getLabelForFigure(stem, file);
            }
            sets.getStiffnessFileForFigure(stem);
        }
        return 0;
    }
    if (!kyFuzzWriteInput(folder + QStringLiteral("fuzzed.ksx"), data + 1, size - 1))
        std::abort();
    CBoneSelector selector(nullptr, QStringLiteral("selector"), {}, QStringLiteral("fuzzed.ksx"));
    // Each point takes an element of its own, at least "<bone_data/>".
    if (selector.getBonePoints().size() + selector.getMorphPoints().size() > text.size() / 11 + 1)
        std::abort();
    selector.setFigure(nullptr);
    for (const CSSelPointData& point : selector.getBonePoints())
        selector.toolTipAt(QPoint(point.x, point.y));
    QPixmap target(selector.size().boundedTo(QSize(64, 64)));
    selector.render(&target);
    return 0;
}
