#include "properties/kypropertygrouptree.h"

#include "base/kyscriptownership.h"
#include "elements/kyelement.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "properties/kypropertygroup.h"
#include "properties/kypropertygroup_p.h"
#include "properties/kytpropertyhelpers.h"

#include <QtCore/QSet>

#include <new>

namespace {

enum : short {
    kyPropertyGroupTreeOwnerSection = 16,
    kyPropertyGroupTreeFirstSection = 17,
};

// The last name of a path that stands for the properties outside any named group.
const QLatin1String kyPropertyGroupTreeUngrouped("Ungrouped");

} // namespace

struct KyPropertyGroupTree::Private
{
    KyElement* owner = nullptr;
    // Owned, with everything that hangs from it.
    KyPropertyGroup* first = nullptr;
};

KyPropertyGroupTree::KyPropertyGroupTree(KyElement* owner) : d(new (std::nothrow) Private)
{
    if (!d)
        throw QString(QStringLiteral("Out of Memory"));
    d->owner = owner;
    // Its element owns it.
    KyScriptOwnership::keep(this);
}

KyPropertyGroupTree::~KyPropertyGroupTree()
{
    KyPropertyGroup::deleteGroups({d->first}, nullptr);
    delete d;
}

void KyPropertyGroupTree::setFirstGroup(KyPropertyGroup* first)
{
    KyPropertyGroup* old = d->first;
    d->first = first;
    if (old && old != first && old->d->forwardTree.data() == this)
        old->forwardTo(nullptr, nullptr);
    if (first)
        first->forwardTo(nullptr, this);
}

void KyPropertyGroupTree::forgetFirstGroup(const KyPropertyGroup* group)
{
    if (d->first == group)
        d->first = nullptr;
}

KyElement* KyPropertyGroupTree::getOwner() const
{
    return d->owner;
}

KyPropertyGroup* KyPropertyGroupTree::getFirstChild() const
{
    return d->first;
}

bool KyPropertyGroupTree::isTopGroupName(const QString& path)
{
    return !path.isEmpty() && path != kyPropertyGroupTreeUngrouped && !path.contains(QLatin1Char('/'));
}

KyPropertyGroup* KyPropertyGroupTree::getPropertyGroup(const QString& path)
{
    // The group of that name below group (or at the top), made when missing.
    auto below = [this](KyPropertyGroup* group, const QString& name) {
        KyPropertyGroup* chain = group ? group->getFirstChild() : d->first;
        KyPropertyGroup* found = chain ? chain->findSibling(name) : nullptr;
        if (found)
            return found;
        found = new (std::nothrow) KyPropertyGroup(this, name);
        if (!found)
            throw QString(QStringLiteral("Out of Memory"));
        if (group)
            found->setParentGroup(group);
        else if (!d->first)
            setFirstGroup(found);
        else
            d->first->addSibling(found);
        emit childListChanged();
        emit treeChanged();
        return found;
    };
    // A path of one name is what nearly every property has: it is looked up without a list.
    if (isTopGroupName(path))
        return below(nullptr, path);
    if (!path.contains(QLatin1Char('/')))
        return d->first;

    QStringList names = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (!names.isEmpty() && names.constLast() == kyPropertyGroupTreeUngrouped)
        names.removeLast();
    if (names.isEmpty())
        return d->first;
    KyPropertyGroup* group = nullptr;
    for (const QString& name : std::as_const(names))
        group = below(group, name);
    return group;
}

KyPropertyGroup* KyPropertyGroupTree::findChild(const QString& path) const
{
    const QStringList names = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    KyPropertyGroup* group = nullptr;
    for (const QString& name : names) {
        KyPropertyGroup* chain = group ? group->getFirstChild() : d->first;
        group = chain ? chain->findSibling(name) : nullptr;
        if (!group)
            return nullptr;
    }
    return group;
}

bool KyPropertyGroupTree::moveChildToIndex(const QString& childName, int newIndex)
{
    QList<KyPropertyGroup*> chain = KyPropertyGroup::chainFrom(d->first);
    if (!KyPropertyGroup::moveInChain(chain, childName, newIndex))
        return false;
    KyPropertyGroup::linkChain(chain, nullptr, this);
    emit childListChanged();
    emit treeChanged();
    return true;
}

KyPropertyGroup* KyPropertyGroupTree::getDefaultGroup()
{
    return getPropertyGroup(QStringLiteral("General"));
}

QStringList KyPropertyGroupTree::getAllPaths() const
{
    QStringList paths;
    for (const KyPropertyGroup* group : KyPropertyGroup::chainFrom(d->first))
        group->collectAllPaths(paths);
    return paths;
}

void KyPropertyGroupTree::loadSection(KyInFile* file, short sectionId)
{
    switch (sectionId) {
    case kyPropertyGroupTreeOwnerSection:
    case kyPropertyGroupTreeFirstSection:
        file->readPointer();
        break;
    default:
        KyBase::loadSection(file, sectionId);
        break;
    }
}

void KyPropertyGroupTree::setPointer(const KyInFile* file, short sectionId, short pointerId,
                                     KyBase* target)
{
    switch (sectionId) {
    case kyPropertyGroupTreeOwnerSection:
        d->owner = kyPropertyCast<KyElement>(target, "KyElement");
        break;
    case kyPropertyGroupTreeFirstSection: {
        KyPropertyGroup* first = kyPropertyCast<KyPropertyGroup>(target, "KyPropertyGroup");
        KyPropertyGroup* earlier = d->first;
        if (!first || first == earlier)
            break;
        // A group that another tree holds stays there: held twice, it would be deleted twice.
        const KyPropertyGroup::FileLink link = KyPropertyGroup::takeForFile(nullptr, first);
        if (link != KyPropertyGroup::FileLink::Taken)
            qWarning("Invalid property group hierarchy read from file in KyPropertyGroupTree::setPointer()");
        if (link == KyPropertyGroup::FileLink::Refused)
            break;
        setFirstGroup(first);
        // Groups made here before the file's first group arrived (an element of the same file
        // regrouped into this tree first) stay in the tree, after the file's own.
        if (earlier)
            KyPropertyGroup::chainFrom(first).constLast()->setNextLink(earlier);
        break;
    }
    default:
        KyBase::setPointer(file, sectionId, pointerId, target);
        break;
    }
}

void KyPropertyGroupTree::postLoadFile(const KyInFile* file)
{
    KyBase::postLoadFile(file);

    // The links that the file's groups took already hold each group once (a link to a group held
    // elsewhere was refused as it was read), so every group reached from the first top-level group
    // is this tree's. A group's parent is the group whose children it is among.
    bool damaged = false;
    QSet<const KyPropertyGroup*> reached;
    struct Chain
    {
        KyPropertyGroup* first;
        KyPropertyGroup* parent;
    };
    QList<Chain> work;
    if (d->first)
        work.append(Chain{d->first, nullptr});
    while (!work.isEmpty()) {
        const Chain chain = work.takeLast();
        for (KyPropertyGroup* group = chain.first; group && !reached.contains(group);
             group = group->d->next) {
            reached.insert(group);
            group->d->tree = this;
            if (group->d->parent != chain.parent) {
                group->d->parent = chain.parent;
                damaged = true;
            }
            if (KyPropertyGroup* child = group->d->firstChild)
                work.append(Chain{child, group});
        }
    }
    if (damaged)
        qWarning("Invalid property group hierarchy read from file in KyPropertyGroupTree::postLoadFile()");
}

void KyPropertyGroupTree::save(KyOutFile* file) const
{
    KyBase::save(file);
    file->writePointerSection(kyPropertyGroupTreeOwnerSection, d->owner, 0);
    file->writePointerSection(kyPropertyGroupTreeFirstSection, d->first, 0);
}
