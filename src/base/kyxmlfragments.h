#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QStringView>

#include <functional>

class QDomDocument;
class QDomElement;

// XML text that the document model alone does not read or write as the system's files need.
class KYCORE_EXPORT KyXmlFragments
{
public:
    // Files whose format allows several top-level elements (help files, scale presets) are no
    // well-formed XML documents; they are read as the content of one root of the reader's own.
    // The decoded text without its own XML declaration, inside an element named root.
    static QString asOneDocument(QByteArrayView bytes, QStringView root);

    // The names of an element's attributes in the order they stand in the text; attributes that
    // the list leaves out follow it in name order.
    using AttributeOrder = std::function<QStringList(const QDomElement&)>;

    // The document model keeps an element's attributes in a hash whose seed changes from run to
    // run, so its own text of one document differs between runs. Files that people compare and
    // merge as text are written through here instead, every element's attributes in a fixed
    // order: UTF-8 without an XML declaration, one space of indent a level, ending in a line break.
    static QByteArray orderedText(const QDomDocument& doc, const AttributeOrder& order);
};
