/*
 * Reads the template sets from XML and maps between a figure's name stem, a tab label and a
 * template file. load() fills m_sets in file order and the look-ups scan it from the front, so
 * where two sets fit, the earlier one wins. The look-ups by figure fall back to the defaults read
 * from the same file, while getFileOf() answers an empty string when nothing fits. Until load()
 * has succeeded the list and the defaults are empty.
 */
#include "ctemplatesetlist.h"

#include "base/kyapp.h"

#include <QtCore/QFile>
#include <QtXml/QDomDocument>

CTemplateSetList::CTemplateSetList(const QString& folder)
    : m_folder(folder)
    , m_fileName(QStringLiteral("Templates.ksx"))
{
}

QString CTemplateSetList::getPosivexFolder()
{
    return kyApp ? kyApp->getPluginsPath() + QStringLiteral("/Posivex/") : QString();
}

QDomElement CTemplateSetList::firstElement(const QDomElement& parent, const QString& name)
{
    return parent.firstChildElement(name);
}

QString CTemplateSetList::elementText(const QDomElement& element, const QString& fallback)
{
    const QDomNode child = element.firstChild();
    return child.isText() ? child.nodeValue() : fallback;
}

QString CTemplateSetList::getFullPath() const
{
    // The folder and the file name are joined without a separator, so a folder handed to the
    // constructor must end in a slash.
    const QString folder = m_folder.isEmpty() ? getPosivexFolder() : m_folder;
    return folder.isEmpty() ? QString() : folder + m_fileName;
}

bool CTemplateSetList::load()
{
    const QString path = getFullPath();
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QDomDocument document;
    if (!document.setContent(&file))
        return false;
    m_sets.clear();
    const QDomElement root = document.documentElement();
    // The present value is the fallback, so loading again from a file that lacks one of these
    // elements keeps the earlier value, whereas the sets are replaced as a whole. The default
    // set's name must be known before the loop, which compares the sets with it.
    m_title = elementText(firstElement(root, QStringLiteral("title")), m_title);
    m_defaultSet = elementText(firstElement(root, QStringLiteral("default_set")), m_defaultSet);
    m_defaultLabel = elementText(firstElement(root, QStringLiteral("default_label")), m_defaultLabel);
    for (QDomElement set = root.firstChildElement(QStringLiteral("tplset")); !set.isNull();
         set = set.nextSiblingElement(QStringLiteral("tplset"))) {
        CTemplateSetData data;
        data.name = elementText(firstElement(set, QStringLiteral("name")));
        data.dynamicsFile = elementText(firstElement(set, QStringLiteral("dynamics_file")));
        // The default set's own dynamics file is the store's default, wherever the set stands.
        if (data.name == m_defaultSet)
            m_defaultStiffnessFile = data.dynamicsFile;
        const QDomElement geometry = firstElement(set, QStringLiteral("geometry"));
        // A set without a geometry element yields a null element here, so the loop does not run
        // and the set can be reached by its name alone.
        for (QDomElement name = geometry.firstChildElement(QStringLiteral("name")); !name.isNull();
             name = name.nextSiblingElement(QStringLiteral("name")))
            data.figureNames << elementText(name);
        for (QDomElement tpl = set.firstChildElement(QStringLiteral("template")); !tpl.isNull();
             tpl = tpl.nextSiblingElement(QStringLiteral("template")))
            data.templates << CTemplateData{elementText(firstElement(tpl, QStringLiteral("label"))),
                                            elementText(firstElement(tpl, QStringLiteral("file")))};
        m_sets << data;
    }
    return true;
}

QString CTemplateSetList::getFileOf(const QString& setName, const QString& label) const
{
    for (const CTemplateSetData& set : m_sets) {
        if (set.name != setName)
            continue;
        for (const CTemplateData& tpl : set.templates) {
            if (tpl.label == label)
                return tpl.file;
        }
        return QString();
    }
    return QString();
}

QString CTemplateSetList::getFileForFigure(const QString& stem, const QString& label) const
{
    bool listed = false;
    for (const CTemplateSetData& set : m_sets) {
        if (!set.figureNames.contains(stem))
            continue;
        listed = true;
        for (const CTemplateData& tpl : set.templates) {
            if (tpl.label == label)
                return tpl.file;
        }
    }
    // A listed figure whose sets lack the label gets the default tab's file. For an unlisted
    // figure the label itself is sought in the default set, which gives an empty string if that
    // set lacks it too.
    return listed ? getFileOf(m_defaultSet, m_defaultLabel) : getFileOf(m_defaultSet, label);
}

QString CTemplateSetList::getLabelForFigure(const QString& stem, const QString& file) const
{
    for (const CTemplateSetData& set : m_sets) {
        if (!set.figureNames.contains(stem))
            continue;
        for (const CTemplateData& tpl : set.templates) {
            if (tpl.file == file)
                return tpl.label;
        }
    }
    return m_defaultLabel;
}

QString CTemplateSetList::getLabelInSet(const QString& setName, const QString& file) const
{
    for (const CTemplateSetData& set : m_sets) {
        if (set.name != setName)
            continue;
        for (const CTemplateData& tpl : set.templates) {
            if (tpl.file == file)
                return tpl.label;
        }
    }
    return m_defaultLabel;
}

QString CTemplateSetList::getStiffnessFileForFigure(const QString& stem) const
{
    // The first set that lists the stem decides, even when its dynamics file is empty; the default
    // serves unlisted figures alone.
    for (const CTemplateSetData& set : m_sets) {
        if (set.figureNames.contains(stem))
            return set.dynamicsFile;
    }
    return m_defaultStiffnessFile;
}
