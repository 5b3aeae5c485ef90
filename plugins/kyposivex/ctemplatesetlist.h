#pragma once

#include "ctemplatesetdata.h"

#include <QtCore/QList>
#include <QtCore/QString>

class QDomElement;

// The template sets of "Templates.ksx" in the Posivex folder, and the look-ups that pick a
// template for a figure by its name stem. A file that cannot be read leaves the store as it was.
class CTemplateSetList
{
public:
    // An empty folder stands for the Posivex folder of the running application.
    explicit CTemplateSetList(const QString& folder = QString());

    // The application's "plugins/Posivex/", where every file the templates name lies.
    static QString getPosivexFolder();
    // The first child element of that name, and the text of an element's first child when that
    // child is text (the fallback otherwise).
    static QDomElement firstElement(const QDomElement& parent, const QString& name);
    static QString elementText(const QDomElement& element, const QString& fallback = QString());

    bool load();

    QString getFileOf(const QString& setName, const QString& label) const;
    QString getFileForFigure(const QString& stem, const QString& label) const;
    QString getLabelForFigure(const QString& stem, const QString& file) const;
    QString getLabelInSet(const QString& setName, const QString& file) const;
    QString getStiffnessFileForFigure(const QString& stem) const;

    QString getTitle() const { return m_title; }
    QString getDefaultSet() const { return m_defaultSet; }
    QString getDefaultLabel() const { return m_defaultLabel; }
    QString getDefaultStiffnessFile() const { return m_defaultStiffnessFile; }
    QString getFileName() const { return m_fileName; }
    QString getFullPath() const;
    const QList<CTemplateSetData>& getSets() const { return m_sets; }

private:
    QString m_folder;
    QString m_title;
    QString m_fileName;
    QString m_defaultSet;
    QString m_defaultLabel;
    QString m_defaultStiffnessFile;
    QList<CTemplateSetData> m_sets;
};
