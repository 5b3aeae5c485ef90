/*
 * Keeps the label, the visibility flag and the ordered manipulator list of an image source,
 * announces changes through signals and reads and writes label and manipulators as XML. Loading
 * sends each child element through the virtual loadElementFromDOM(), so a derived class can take
 * its own tags and hand the rest down to this one; saving goes through addElementsToDOM() in the
 * same way. The static helpers at the end load pixels and translate paths for derived classes that
 * are backed by a file.
 */
#include "render/kyimagecomponent.h"

#include "base/kyapp.h"
#include "base/kyscriptownership.h"
#include "content/kycontentmgr.h"
#include "fileio/kyksiimporter.h"
#include "render/kyflipmanip.h"
#include "render/kyimagemgr.h"
#include "render/kyimagepixels.h"
#include "render/kyinvertmanip.h"
#include "render/kyoffsetmanip.h"
#include "render/kyopacitymanip.h"
#include "render/kyrotatemanip.h"
#include "render/kyscalemanip.h"

#include <QtGui/QImage>
#include <QtXml/QDomElement>

#include <new>

struct KyImageComponent::Private
{
    bool visible = true;
    QString label;
    // Owned, in the order in which manipulateImage() applies them.
    QList<KyImageManip*> manips;
};

KyImageComponent::KyImageComponent(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
}

KyImageComponent::~KyImageComponent()
{
    // The list owns its entries, so a manipulator must stand in one component only, and only once.
    qDeleteAll(d->manips);
}

void KyImageComponent::setLabel(const QString& label)
{
    if (label == d->label)
        return;
    d->label = label;
    emit labelChanged(label);
}

QString KyImageComponent::getLabel() const
{
    return d->label;
}

void KyImageComponent::setVisible(bool onOff)
{
    if (onOff == d->visible)
        return;
    d->visible = onOff;
    emit visibilityChanged(onOff);
    // Showing or hiding alters the composed picture although the pixels stay the same, so
    // listeners are told to redraw as well.
    emit imageDataChanged();
}

bool KyImageComponent::isVisible() const
{
    return d->visible;
}

const QList<KyImageManip*>& KyImageComponent::imageManipIterator() const
{
    return d->manips;
}

void KyImageComponent::manipulateImage(QImage& image) const
{
    for (const KyImageManip* manip : std::as_const(d->manips))
        manip->manipulate(image);
}

void KyImageComponent::addManipulator(KyImageManip* manip)
{
    insertManipulator(int(d->manips.size()), manip);
}

void KyImageComponent::insertManipulator(int index, KyImageManip* manip)
{
    if (!manip) {
        qWarning("NULL pointer passed to KyImageComponent::insertManipulator()");
        return;
    }
    // An index outside the list is clamped, not refused: with three entries, -5 inserts at the
    // front and 99 appends.
    d->manips.insert(std::clamp<qsizetype>(index, 0, d->manips.size()), manip);
    // From here the component deletes the manipulator, so the script engine must not do so too.
    KyScriptOwnership::take(manip);
    emit manipulatorListChanged();
    emit imageDataChanged();
}

bool KyImageComponent::removeManipulator(KyImageManip* manip)
{
    // Looks the manipulator up by address; one that is not in the list gives false without a
    // warning.
    const qsizetype index = d->manips.indexOf(manip);
    if (index < 0)
        return false;
    return removeManipulator(int(index));
}

bool KyImageComponent::removeManipulator(int index)
{
    if (index < 0 || index >= d->manips.size()) {
        qWarning("Index out of range in KyImageComponent::removeManipulator()");
        return false;
    }
    // Taken out and deleted before the signals, so listeners see the shortened list; pointers to
    // this manipulator are dead from here on.
    delete d->manips.takeAt(index);
    emit manipulatorListChanged();
    emit imageDataChanged();
    return true;
}

int KyImageComponent::getNumManipulators() const
{
    return int(d->manips.size());
}

KyImageManip* KyImageComponent::getManipulator(int index) const
{
    if (index < 0 || index >= d->manips.size()) {
        qWarning("Index out of range in KyImageComponent::getManipulator()");
        return nullptr;
    }
    return d->manips.at(index);
}

bool KyImageComponent::loadFromDOM(const QDomElement& element)
{
    // The first element that reports failure ends the load; what was read before it stays applied.
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (!loadElementFromDOM(child))
            return false;
    }
    return true;
}

void KyImageComponent::writeToDOM(QDomDocument& doc, QDomElement& element) const
{
    addElementsToDOM(doc, element);
}

bool KyImageComponent::loadElementFromDOM(const QDomElement& element)
{
    const QString tag = element.tagName();
    if (tag == QLatin1String("Label")) {
        setLabel(element.text());
        return true;
    }
    if (tag == QLatin1String("Manipulators"))
        return loadManipulators(element);
    // An unknown tag still counts as success, so a file with extra elements loads.
    log(QStringLiteral("Unrecognized layer element in KSI file: %1").arg(tag));
    return true;
}

namespace {

// The manipulators of older files, named without the class prefix; each starts from its defaults.
KyImageManip* kyLegacyManip(const QString& tag)
{
    KyImageManip* manip = nullptr;
    if (tag == QLatin1String("Opacity"))
        manip = new (std::nothrow) KyOpacityManip;
    else if (tag == QLatin1String("Invert"))
        manip = new (std::nothrow) KyInvertManip;
    else if (tag == QLatin1String("Rotate"))
        manip = new (std::nothrow) KyRotateManip;
    else if (tag == QLatin1String("Flip"))
        manip = new (std::nothrow) KyFlipManip;
    else if (tag == QLatin1String("Offset"))
        manip = new (std::nothrow) KyOffsetManip;
    else if (tag == QLatin1String("Scale"))
        manip = new (std::nothrow) KyScaleManip;
    else
        return nullptr;
    // Reached with null only when an allocation failed, since an unknown tag has already returned
    // above.
    if (!manip)
        throw QString(QStringLiteral("Out of Memory"));
    return manip;
}

} // namespace

bool KyImageComponent::loadManipulators(const QDomElement& element)
{
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString tag = child.tagName();
        // The registered class name is tried first, then the short name of older files; both give
        // a new object that this loop must hand on or delete.
        KyImageManip* manip = KyImageMgr::findManipulator(tag);
        if (!manip)
            manip = kyLegacyManip(tag);
        if (!manip) {
            log(QStringLiteral("Unrecognized manipulator in KSI file: %1").arg(tag));
            continue;
        }
        // Settings are read before the manipulator joins the list, so addManipulator() announces
        // it fully set up. One that fails is not owned by the list yet and is deleted here.
        if (!manip->loadFromDOM(child)) {
            delete manip;
            return false;
        }
        addManipulator(manip);
    }
    return true;
}

void KyImageComponent::addElementsToDOM(QDomDocument& doc, QDomElement& element) const
{
    QDomElement label = doc.createElement(QStringLiteral("Label"));
    label.appendChild(doc.createTextNode(d->label));
    element.appendChild(label);
    QDomElement manips = doc.createElement(QStringLiteral("Manipulators"));
    for (const KyImageManip* manip : std::as_const(d->manips)) {
        // The element carries the class name because findManipulator() compares tags with it on
        // loading.
        QDomElement m = doc.createElement(QString::fromLatin1(manip->metaObject()->className()));
        manip->writeToDOM(doc, m);
        manips.appendChild(m);
    }
    element.appendChild(manips);
}

QImage KyImageComponent::loadImageFile(const QString& filename, const char* missingText)
{
    QImage image;
    KyImageMgr* images = kyApp ? kyApp->getImageMgr() : nullptr;
    // The index -1 lets the image manager choose the importer from the file name; any code other
    // than 0 counts as a failure.
    if (!images || images->loadImage(filename, image, -1) != 0) {
        log(tr(missingText).arg(filename));
        return QImage();
    }
    kyImageTo32Bits(image);
    return image;
}

QString KyImageComponent::resolvePath(const QString& storedPath)
{
    const QString found = KyKSIImporter::findLayerImageFile(storedPath, false, nullptr);
    // A file that cannot be found keeps its stored path, so the name is not lost when the image is
    // saved again.
    return found.isEmpty() ? storedPath : found;
}

void KyImageComponent::addPathElement(QDomDocument& doc, QDomElement& element, const QString& filename)
{
    QString path = filename;
    KyContentMgr* content = kyApp ? kyApp->getContentMgr() : nullptr;
    // Without a content manager the path is stored as it stands; an empty one still gives an empty
    // Path element.
    if (content && !path.isEmpty())
        path = content->getRelativePath(path, true);
    QDomElement p = doc.createElement(QStringLiteral("Path"));
    p.appendChild(doc.createTextNode(path));
    element.appendChild(p);
}

void KyImageComponent::log(const QString& text)
{
    if (kyApp)
        kyApp->log(text);
}
