#include "interface/kyscalepresetlist.h"

#include "base/kyapp.h"
#include "base/kyxmlfragments.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QXmlStreamReader>

#include <cmath>

namespace {

void kyUnrecognized(QStringView tag)
{
    qWarning("Unrecognized element in scale preset file: %s", qPrintable(tag.toString()));
}

} // namespace

KyScalePresetList::KyScalePresetList()
    : KyTArray<KyScalePreset>(8)
{
}

KyScalePresetList::~KyScalePresetList() = default;

KyScalePresetList& KyScalePresetList::instance()
{
    static KyScalePresetList list;
    if (!list.m_loaded) {
        // Marked before the attempt, so that a missing file is looked for, and warned about, once.
        list.m_loaded = true;
        if (kyApp)
            list.load(kyApp->getResourcesPath() + QStringLiteral("/scalepresets.ksx"));
        else
            qWarning("Unable to open file scalepresets.ksx");
    }
    return list;
}

bool KyScalePresetList::isLoaded() const
{
    return m_loaded;
}

bool KyScalePresetList::load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("Unable to open file %s", qPrintable(QFileInfo(path).fileName()));
        return false;
    }
    read(file.readAll());
    return true;
}

void KyScalePresetList::read(QByteArrayView bytes)
{
    QXmlStreamReader xml(KyXmlFragments::asOneDocument(bytes, u"KyScalePresetFiles"));
    if (!xml.readNextStartElement())
        return;
    // Inside the reader's own root: the file's top-level elements. Text, comments and other nodes
    // that are not elements are passed over by readNextStartElement at both levels.
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("KavStudioScalePresets")) {
            kyUnrecognized(xml.name());
            xml.skipCurrentElement();
            continue;
        }
        while (xml.readNextStartElement()) {
            if (xml.name() != QLatin1String("Preset")) {
                kyUnrecognized(xml.name());
                xml.skipCurrentElement();
                continue;
            }
            const QXmlStreamAttributes attributes = xml.attributes();
            xml.skipCurrentElement();
            // A preset counts once its element is whole.
            if (xml.hasError())
                break;
            KyScalePreset preset;
            preset.name = attributes.value(QLatin1String("Name")).toString();
            const QString value = attributes.value(QLatin1String("Value")).toString();
            if (preset.name.isEmpty()) {
                qWarning("No name for preset in scale preset file.");
                continue;
            }
            if (value.isEmpty()) {
                qWarning("No value for preset in scale preset file.");
                continue;
            }
            bool ok = false;
            preset.value = value.toFloat(&ok);
            // An infinite or undefined factor would scale whatever it is applied to into nonsense.
            if (!ok || !std::isfinite(preset.value)) {
                qWarning("Invalid value specified in scale preset file.");
                continue;
            }
            preset.swapYZ = attributes.value(QLatin1String("SwapYZ")) == QLatin1String("true");
            append(preset);
        }
    }
}
