#include "properties/kypropertygrouptree.h"

#include "elements/kyelement.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "properties/kypropertygroup.h"
#include "properties/kypropertygroup_p.h"
#include "properties/kytpropertyhelpers.h"

#include <QtCore/QSet>
#include <QtQml/QJSEngine>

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
    // Scripts that are handed a tree must never collect it: its element owns it.
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
}

KyPropertyGroupTree::~KyPropertyGroupTree()
{
    KyPropertyGroup::deleteGroups({d->first}, nullptr);
    delete d;
}

void KyPropertyGroupTree::setFirstGroup(KyPropertyGroup* first)
{
    d->first = first;
    if (first)
        first->forwardTo(nullptr, this);
}

KyElement* KyPropertyGroupTree::getOwner() const
{
    return d->owner;
}

KyPropertyGroup* KyPropertyGroupTree::getFirstChild() const
{
    return d->first;
}

KyPropertyGroup* KyPropertyGroupTree::getPropertyGroup(const QString& path)
{
    QStringList names = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (!names.isEmpty() && names.constLast() == kyPropertyGroupTreeUngrouped)
        names.removeLast();
    if (names.isEmpty())
        return d->first;

    KyPropertyGroup* group = nullptr;
    for (const QString& name : std::as_const(names)) {
        KyPropertyGroup* chain = group ? group->getFirstChild() : d->first;
        KyPropertyGroup* found = chain ? chain->findSibling(name) : nullptr;
        if (!found) {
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
        }
        group = found;
    }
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
        // Groups made here before the file's first group arrived (an element of the same file
        // regrouped into this tree first) stay in the tree, after the file's own; lost from the
        // chain, nothing would ever delete them.
        KyPropertyGroup* earlier = d->first;
        KyPropertyGroup* first = kyPropertyCast<KyPropertyGroup>(target, "KyPropertyGroup");
        if (!first && earlier)
            break;
        setFirstGroup(first);
        if (earlier && first && earlier != first && !KyPropertyGroup::chainFrom(first).contains(earlier))
            first->addSibling(earlier);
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

    // Every group reached from the first top-level group is claimed once, in the order of the
    // walk. A link to a group already claimed, here or by another tree, would make it owned twice
    // or close a loop: it is cut. A group's parent is the group whose children it is among.
    bool damaged = false;
    QSet<const KyPropertyGroup*> reached;
    auto claim = [this, &reached](KyPropertyGroup* group) {
        if (reached.contains(group) || (group->d->tree && group->d->tree != this))
            return false;
        reached.insert(group);
        return true;
    };

    struct Chain
    {
        KyPropertyGroup* first;
        KyPropertyGroup* parent;
    };
    QList<Chain> work;
    if (d->first) {
        if (claim(d->first)) {
            d->first->forwardTo(nullptr, this);
            work.append(Chain{d->first, nullptr});
        } else {
            d->first = nullptr;
            damaged = true;
        }
    }
    while (!work.isEmpty()) {
        const Chain chain = work.takeLast();
        for (KyPropertyGroup* group = chain.first; group;) {
            group->d->tree = this;
            if (group->d->parent != chain.parent) {
                group->d->parent = chain.parent;
                damaged = true;
            }
            if (KyPropertyGroup* child = group->d->firstChild) {
                if (claim(child)) {
                    child->forwardTo(group, nullptr);
                    work.append(Chain{child, group});
                } else {
                    group->d->firstChild = nullptr;
                    damaged = true;
                }
            }
            KyPropertyGroup* next = group->d->next;
            if (next && !claim(next)) {
                group->d->next = nullptr;
                damaged = true;
                next = nullptr;
            }
            if (next)
                next->forwardTo(group, nullptr);
            group = next;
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
