/*
 * Holds one texture as a property value and saves it by file name, not by content. setValue checks
 * the lock, records an undo item and reports the change; exchangeTexture only swaps and reports,
 * and loading assigns the texture directly. The edit methods call the base first and then the
 * keyed state, which setValue asks whether it may record.
 */
#include "properties/kyimageproperty.h"

#include "base/kyapp.h"
#include "base/kyundostack.h"
#include "content/kycontentmgr.h"
#include "fileio/kyfileio.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "properties/kyimagepropertyclipboard.h"
#include "properties/kyimagepropundoitem.h"
#include "properties/kytkeyedstate.h"
#include "properties/kytpropertyhelpers.h"
#include "render/kyimagemgr.h"
#include "render/kytexture.h"

#include <QtCore/QFile>

#include <utility>

namespace {

constexpr short kyImagePropertyFileSection = 48;

} // namespace

struct KyImageProperty::Private
{
    KyTSharedPointer<KyTexture> texture;
    KyTKeyedState<KyImageProperty, KyImagePropUndoItem> state;
};

KyImageProperty::KyImageProperty() : d(kyPropertyNew<Private>()) {}

KyImageProperty::KyImageProperty(const QString& name, bool isUserProperty)
    : KyProperty(name, false, isUserProperty)
    , d(kyPropertyNew<Private>())
{
}

KyImageProperty::~KyImageProperty() = default;

bool KyImageProperty::isNumeric() const
{
    return false;
}

QString KyImageProperty::getWidgetClass() const
{
    return QStringLiteral("KyImagePropertyWgt");
}

KyTexture* KyImageProperty::getValue() const
{
    return d->texture.getPointer();
}

bool KyImageProperty::setValue(const KyTexture* texture)
{
    if (isLocked())
        return false;
    auto* value = const_cast<KyTexture*>(texture);
    // Setting the texture already held succeeds without an undo item or a change report.
    if (value == d->texture)
        return true;
    // The item is made from this property before the assignment, while the old texture can still
    // be read from it.
    if (d->state.canRecord())
        kyUndoStack->push(kyPropertyNew<KyImagePropUndoItem>(this));
    d->texture = value;
    d->state.emitWholeChange(this);
    return true;
}

// The caller's pointer holds the previous texture afterwards, so a second call with it undoes the
// first.
void KyImageProperty::exchangeTexture(KyTSharedPointer<KyTexture>& texture)
{
    std::swap(texture, d->texture);
    d->state.emitWholeChange(this);
}

void KyImageProperty::beginEdit()
{
    KyProperty::beginEdit();
    d->state.beginEdit(this);
}

void KyImageProperty::finishEdit()
{
    KyProperty::finishEdit();
    d->state.finishEdit();
}

void KyImageProperty::cancelEdit()
{
    KyProperty::cancelEdit();
    d->state.cancelEdit();
}

// Goes through setValue, so a locked target keeps its texture; a null source or one of another
// class is ignored.
void KyImageProperty::copyFrom(KyProperty* src)
{
    if (src && src->inherits("KyImageProperty"))
        setValue(static_cast<KyImageProperty*>(src)->getValue());
}

KyPropertyClipboard* KyImageProperty::copyToClipboard() const
{
    return kyPropertyNew<KyImagePropertyClipboard>(this);
}

void KyImageProperty::save(KyOutFile* file) const
{
    KyProperty::save(file);
    // Without a texture, or with one that has no file name, the section is left out of the file.
    if (!d->texture)
        return;
    QString name = d->texture->getFilename();
    if (name.isEmpty())
        return;
    if (KyContentMgr* content = kyApp ? kyApp->getContentMgr() : nullptr)
        name = content->getRelativePath(name, true);
    file->writeStringSection(kyImagePropertyFileSection, name);
}

void KyImageProperty::loadSection(KyInFile* file, short sectionId)
{
    if (sectionId != kyImagePropertyFileSection) {
        KyProperty::loadSection(file, sectionId);
        return;
    }
    QString name;
    if (file->readString(name) != 0 || name.isEmpty())
        return;
    KyContentMgr* content = kyApp ? kyApp->getContentMgr() : nullptr;
    // The stored name is tried as it stands, then through the content manager; userFindFile is
    // reached only when that gives an empty path, and its failure leaves the texture unchanged.
    if (!QFile::exists(name) && content) {
        const QString stored = name;
        name = content->getAbsolutePath(stored, true);
        if (name.isEmpty() && !KyFileIO::userFindFile(stored, name))
            return;
    }
    // The image manager shares one texture per file; the file's state is taken as it is, without
    // an undo item or a signal.
    KyImageMgr* images = kyApp ? kyApp->getImageMgr() : nullptr;
    if (KyTexture* texture = images ? images->getImage(name) : nullptr)
        d->texture = texture;
}
