/*
 * Gives manipulators their shared XML reading and writing and a by-value call for scripts. The
 * hooks for single elements and old attributes do nothing here beyond logging, so a manipulator
 * without settings need not override them.
 */
#include "render/kyimagemanip.h"

#include "base/kyapp.h"
#include "general/kyscriptargument.h"

#include <QtGui/QImage>
#include <QtXml/QDomElement>

KyImageManip::KyImageManip(QObject* parent)
    : QObject(parent)
{
}

KyImageManip::~KyImageManip() = default;

QImage KyImageManip::manipulate(const QVariant& image) const
{
    QImage result;
    // An argument that is not an image gives a null image; otherwise the in-place version works on
    // the local result.
    if (!KyScriptArgument::image(image, this, "KyImageManip::manipulate", result))
        return QImage();
    manipulate(result);
    return result;
}

bool KyImageManip::loadFromDOM(const QDomElement& element)
{
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (!loadElementFromDOM(child))
            return false;
    }
    // Runs after the child elements, so an attribute that is present can override them.
    loadLegacyAttributes(element);
    return true;
}

void KyImageManip::writeToDOM(QDomDocument& doc, QDomElement& element) const
{
    addElementsToDOM(doc, element);
}

bool KyImageManip::loadElementFromDOM(const QDomElement& element)
{
    if (kyApp)
        kyApp->log(QStringLiteral("Unrecognized element in Image Manip settings: %1").arg(element.tagName()));
    return true;
}

void KyImageManip::addElementsToDOM(QDomDocument&, QDomElement&) const {}

void KyImageManip::loadLegacyAttributes(const QDomElement&) {}
