/*
 * Writes a script that puts back the property and morph values of the scene's primary selection,
 * with a bone replaced by its skeleton. getOptions() clears a refusal flag before the base asks
 * for the page, and getOptionsFrame() sets it when no node was chosen, which ends the save.
 * write() reads the flags from the settings, trims the shared range and gives poseValues() to the
 * generator as its source of values. The page's checked rows and frame range arrive through the
 * two static objects.
 */
#include "kyposefilter.h"

#include "kyposefilterframe.h"
#include "kypresetgenerator.h"
#include "kypresetlibrary.h"
#include "kysavefilterselection.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "elements/kybone.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "properties/kycolorproperty.h"
#include "properties/kyfloatproperty.h"
#include "properties/kyintproperty.h"

struct KyPoseFilter::Private
{
    bool saveCustom = true;
    bool saveCurFrame = true;
    // The last options page could not be built (no node chosen).
    bool pageRefused = false;
};

KyPoseFilter::KyPoseFilter() : KySaveFilter(tr("Pose Preset...")), d(std::make_unique<Private>())
{
}

KyPoseFilter::~KyPoseFilter() = default;

KySaveFilterSelection& KyPoseFilter::getSelection()
{
    static KySaveFilterSelection selection;
    return selection;
}

KyTimeRange& KyPoseFilter::getPoseRange()
{
    static KyTimeRange range(0, 0);
    return range;
}

KyFileIOFrame* KyPoseFilter::getOptionsFrame() const
{
    auto* frame = new KyPoseFilterFrame;
    if (!frame->hasCheckList()) {
        // A null page alone does not stop the base, so the flag carries the refusal to
        // getOptions(). This method is const, but the flag sits behind the pointer d and can still
        // be set.
        d->pageRefused = true;
        delete frame;
        return nullptr;
    }
    return frame;
}

void KyPoseFilter::getDefaultOptions(KyFileIOSettings&) const
{
}

bool KyPoseFilter::getOptions(KyFileIOSettings& options, bool useInterface) const
{
    // A refusal left from an earlier save would otherwise cancel this one too.
    d->pageRefused = false;
    const bool accepted = KyFileIO::getOptions(options, useInterface);
    // Without a page the base would go on; a pose with no node to save ends the save.
    return accepted && !d->pageRefused;
}

QString KyPoseFilter::getPreIOErrorString()
{
    KyNode* node = kyScene ? kyScene->getPrimarySelection() : nullptr;
    // A bone without a skeleton is turned down here because write() replaces a bone by its
    // skeleton and would be left with no node.
    if (!node || (qobject_cast<KyBone*>(node) && !node->getSkeleton()))
        return tr("Please select an item in the scene");
    return QString();
}

// Times are counted from the range's start, and both ends get a value of their own even where no
// key lies. With a range of 10 to 20 and keys at 5, 12 and 20, the list holds the value at 10 with
// time 0, the key at 12 with time 2, and the value at 20 with time 10.
QString KyPoseFilter::poseValues(const KyNumericProperty* property) const
{
    // With fewer than two keys nothing changes over the range, so a single value without a time is
    // enough.
    if (d->saveCurFrame || property->getNumKeys() < 2)
        return KyPresetGenerator::currentValue(property);
    const KyTimeRange& range = getPoseRange();
    const KyTime start = range.start;
    const KyTime end = range.end;
    const auto* color = qobject_cast<const KyColorProperty*>(property);
    const auto* integer = qobject_cast<const KyIntProperty*>(property);
    const auto* real = qobject_cast<const KyFloatProperty*>(property);
    auto valueAt = [&](KyTime tm) -> QString {
        if (color)
            return KyPresetGenerator::colorList(static_cast<unsigned int>(color->getValue(tm)));
        if (integer)
            return QString::number(integer->getRawValue(tm));
        return KyPresetGenerator::number(real->getRawValue(tm), real->objectName());
    };
    QString list = QStringLiteral("0, ") + valueAt(start);
    for (int i = 0; i < property->getNumKeys(); ++i) {
        const KyTime time = property->getKeyTime(i);
        if (time <= start)
            continue;
        // Stopping at the first key at or past the end relies on the keys being in ascending order
        // of time; the end value is added after the loop.
        if (time >= end)
            break;
        QString value;
        if (color)
            value = KyPresetGenerator::colorList(static_cast<unsigned int>(color->getKeyValue(i)));
        else if (integer)
            value = QString::number(integer->getKeyValue(i));
        else
            value = KyPresetGenerator::number(real->getKeyValue(i), real->objectName());
        list += QStringLiteral(", %1, %2").arg(time - start).arg(value);
    }
    list += QStringLiteral(", %1, %2").arg(end - start).arg(valueAt(end));
    return list;
}

unsigned int KyPoseFilter::write(const QString& filename, KyScript::ScriptFileMode mode, const KyFileIOSettings&)
{
    KyPresetGenerator::readSaveFlags(QStringLiteral("PoseFilter"), d->saveCustom, d->saveCurFrame);
    // This is a reference to the shared range, so poseValues() sees the ends as trimmed below.
    KyTimeRange& range = getPoseRange();
    if (!d->saveCurFrame && kyScene) {
        const KyTimeRange animation = kyScene->getAnimRange();
        range.start = std::max(range.start, animation.start);
        // In a scene running from 10 to 100, a chosen 5 to 200 becomes 10 to 100, and a reversed
        // 50 to 20 shrinks to the single frame 50.
        range.end = range.end < range.start ? range.start : std::min(range.end, animation.end);
    }
    KyNode* node = kyScene ? kyScene->getPrimarySelection() : nullptr;
    if (node && qobject_cast<KyBone*>(node))
        node = node->getSkeleton();
    if (!node)
        return 0x62;

    KyScript script;
    script.addCode(KyPresetLibrary::find(QStringLiteral("posefilterfunctions")));
    if (!d->saveCurFrame)
        script.addLine(QStringLiteral("\t\tcheckAnimationRange( %1 );").arg(range.end));
    // This continues begin() right after the library text has opened the undo hold, and closes the
    // function. The %1 in it belongs to the script's own arg() call, so the text must not go
    // through QString::arg() here.
    script.addCode(QStringLiteral(
        "\t\tfor( var i = 0; i < m_aNodes.length; i++ ){\n\t\t\tsetProperties( m_aNodes[ i ].getSkeleton(), m_aNodes[ i ], bRecurse );\n"
        "\t\t}\n\t\tacceptUndo( String( \"\\\"%1\\\"\" ).arg( g_sSCRIPT_NAME ) );\n\t\tclearBusyCursor();\n\t}\n\t\n"));

    KyPresetGenerator::Selection selection = d->saveCustom ? KyPresetGenerator::chosenOnly(getSelection())
                                                           : KyPresetGenerator::Selection();
    // Set for both kinds of save, since "Record All" differs only in leaving the tests empty. The
    // lambda holds this, which is fine as the selection does not outlive the call.
    selection.values = [this](KyNumericProperty* property) { return poseValues(property); };
    KyPresetGenerator::addSetProperties(script, node, selection);
    script.addCode(KyPresetGenerator::closingText());
    return script.saveToFile(filename, mode, QStringLiteral("Pose Preset"));
}
