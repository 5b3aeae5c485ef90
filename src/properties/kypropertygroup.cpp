#include "properties/kypropertygroup.h"
#include "properties/kypropertygroup_p.h"

#include "base/kyscriptownership.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "properties/kyproperty.h"
#include "properties/kypropertygrouptree.h"
#include "properties/kytpropertyhelpers.h"

#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QVarLengthArray>

#include <new>

namespace {

enum : short {
    kyPropertyGroupParentSection = 16,
    kyPropertyGroupNextSection = 17,
    kyPropertyGroupChildSection = 18,
    kyPropertyGroupPropertiesSection = 19,
    kyPropertyGroupCollapsedSection = 20,
};

} // namespace

KyPropertyGroup::KyPropertyGroup(KyPropertyGroupTree* tree, const QString& name)
    : d(new (std::nothrow) Private)
{
    if (!d)
        throw QString(QStringLiteral("Out of Memory"));
    d->tree = tree;
    setObjectName(name);
    // Its tree owns it.
    KyScriptOwnership::keep(this);
}

KyPropertyGroup::~KyPropertyGroup()
{
    // The properties stay; they only lose their place.
    for (KyProperty* prop : std::as_const(d->properties))
        prop->forgetGroup(this);
    if (KyPropertyGroup* holder = d->forwardGroup.data()) {
        if (holder->d->next == this)
            holder->d->next = nullptr;
        if (holder->d->firstChild == this)
            holder->d->firstChild = nullptr;
    } else if (KyPropertyGroupTree* tree = d->forwardTree.data()) {
        tree->forgetFirstGroup(this);
    }
    deleteGroups({d->next, d->firstChild}, this);
    delete d;
}

void KyPropertyGroup::deleteGroups(const QList<KyPropertyGroup*>& roots, const KyPropertyGroup* except)
{
    // Gathered first and unlinked, then deleted: a long chain must not recurse once per group.
    QList<KyPropertyGroup*> all;
    QSet<const KyPropertyGroup*> seen;
    if (except)
        seen.insert(except);
    QList<KyPropertyGroup*> stack = roots;
    while (!stack.isEmpty()) {
        KyPropertyGroup* group = stack.takeLast();
        if (!group || seen.contains(group))
            continue;
        seen.insert(group);
        all.append(group);
        stack.append(group->d->next);
        stack.append(group->d->firstChild);
    }
    for (KyPropertyGroup* group : std::as_const(all)) {
        group->d->next = nullptr;
        group->d->firstChild = nullptr;
        group->d->forwardGroup = nullptr;
        group->d->forwardTree = nullptr;
    }
    qDeleteAll(all);
}

void KyPropertyGroup::deleteLooseGroups(const QList<KyPropertyGroup*>& groups)
{
    // Every link holds its group, and no group is held twice, so the loose groups are the tops of
    // holding chains that end in no tree; deleting such a top takes what it holds with it.
    QList<KyPropertyGroup*> tops;
    QSet<const KyPropertyGroup*> seen;
    for (KyPropertyGroup* group : groups) {
        KyPropertyGroup* top = group;
        while (top && top->d->forwardGroup)
            top = top->d->forwardGroup.data();
        if (!top || top->d->forwardTree || seen.contains(top))
            continue;
        seen.insert(top);
        tops.append(top);
    }
    deleteGroups(tops, nullptr);
}

KyPropertyGroup::FileLink KyPropertyGroup::takeForFile(const KyPropertyGroup* holder, KyPropertyGroup* group)
{
    for (const KyPropertyGroup* up = holder; up; up = up->d->forwardGroup.data()) {
        if (up == group)
            return FileLink::Refused;
    }
    if (!group->d->forwardGroup && !group->d->forwardTree)
        return FileLink::Taken;
    // Links resolve in the order the file names its objects, so a loose group can take a group
    // before the tree it belongs to reaches it; a tree's hierarchy wins over a loose one.
    auto topOf = [](const KyPropertyGroup* g) {
        while (g->d->forwardGroup)
            g = g->d->forwardGroup.data();
        return g;
    };
    const bool holderInTree = !holder || topOf(holder)->d->forwardTree;
    if (!holderInTree || topOf(group)->d->forwardTree)
        return FileLink::Refused;
    KyPropertyGroup* loose = group->d->forwardGroup.data();
    if (loose->d->next == group)
        loose->d->next = nullptr;
    if (loose->d->firstChild == group)
        loose->d->firstChild = nullptr;
    group->forwardTo(nullptr, nullptr);
    return FileLink::TakenAway;
}

void KyPropertyGroup::readLink(KyPropertyGroup* group, bool child)
{
    KyPropertyGroup* old = child ? d->firstChild : d->next;
    // A file that names no group keeps what this group already holds.
    if (!group || group == old)
        return;
    const FileLink link = takeForFile(this, group);
    if (link != FileLink::Taken)
        qWarning("Invalid property group hierarchy read from file in KyPropertyGroup::setPointer()");
    if (link == FileLink::Refused)
        return;
    if (child)
        setFirstChildLink(group);
    else
        setNextLink(group);
    // Groups made here before the file's link arrived (its tree regrouped a property into them)
    // stay held, after the file's own.
    if (old)
        chainFrom(group).constLast()->setNextLink(old);
}

QList<KyPropertyGroup*> KyPropertyGroup::chainFrom(KyPropertyGroup* first)
{
    QList<KyPropertyGroup*> chain;
    QSet<const KyPropertyGroup*> seen;
    for (KyPropertyGroup* group = first; group && !seen.contains(group); group = group->d->next) {
        seen.insert(group);
        chain.append(group);
    }
    return chain;
}

void KyPropertyGroup::linkChain(const QList<KyPropertyGroup*>& chain, KyPropertyGroup* parent,
                                KyPropertyGroupTree* tree)
{
    // Released first, so no step in between sees a group held from two places.
    for (KyPropertyGroup* group : chain) {
        group->d->next = nullptr;
        group->forwardTo(nullptr, nullptr);
    }
    for (qsizetype i = 0; i + 1 < chain.size(); ++i)
        chain[i]->setNextLink(chain[i + 1]);
    KyPropertyGroup* first = chain.value(0);
    if (parent)
        parent->setFirstChildLink(first);
    else if (tree)
        tree->setFirstGroup(first);
}

void KyPropertyGroup::forwardTo(KyPropertyGroup* group, KyPropertyGroupTree* tree)
{
    if (d->forward && d->forwardGroup.data() == group && d->forwardTree.data() == tree)
        return;
    // Forwarding runs one way towards the tree; a target that already forwards to this group
    // (a chain that a damaged file closed into a loop) would make the signal run round forever.
    for (KyPropertyGroup* up = group; up; up = up->d->forwardGroup.data()) {
        if (up == this)
            return;
    }
    disconnect(d->forward);
    d->forward = {};
    d->forwardGroup = group;
    d->forwardTree = tree;
    if (group)
        d->forward = connect(this, &KyPropertyGroup::treeChanged, group, &KyPropertyGroup::treeChanged);
    else if (tree)
        d->forward = connect(this, &KyPropertyGroup::treeChanged, tree, &KyPropertyGroupTree::treeChanged);
}

void KyPropertyGroup::release(KyPropertyGroup* held)
{
    if (held && held->d->forwardGroup.data() == this)
        held->forwardTo(nullptr, nullptr);
}

void KyPropertyGroup::setNextLink(KyPropertyGroup* next)
{
    KyPropertyGroup* old = d->next;
    d->next = next;
    if (old != next)
        release(old);
    if (next)
        next->forwardTo(this, nullptr);
}

void KyPropertyGroup::setFirstChildLink(KyPropertyGroup* child)
{
    KyPropertyGroup* old = d->firstChild;
    d->firstChild = child;
    if (old != child)
        release(old);
    if (child)
        child->forwardTo(this, nullptr);
}

QListIterator<KyProperty*> KyPropertyGroup::getProperties() const
{
    return QListIterator<KyProperty*>(d->properties);
}

QString KyPropertyGroup::getPath() const
{
    // Built in one string: every property that leaves for a tree still to be made asks this.
    QVarLengthArray<const KyPropertyGroup*, 16> chain;
    qsizetype length = 0;
    for (const KyPropertyGroup* group = this; group && !chain.contains(group); group = group->d->parent) {
        chain.append(group);
        length += group->objectName().size() + 1;
    }
    QString path;
    path.reserve(length);
    for (qsizetype i = chain.size() - 1; i >= 0; --i) {
        path += chain[i]->objectName();
        if (i > 0)
            path += QLatin1Char('/');
    }
    return path;
}

void KyPropertyGroup::collectAllPaths(QStringList& paths) const
{
    QSet<const KyPropertyGroup*> seen;
    QList<const KyPropertyGroup*> stack{this};
    while (!stack.isEmpty()) {
        const KyPropertyGroup* group = stack.takeLast();
        if (seen.contains(group))
            continue;
        seen.insert(group);
        paths.append(group->getPath());
        const QList<KyPropertyGroup*> children = chainFrom(group->d->firstChild);
        for (qsizetype i = children.size() - 1; i >= 0; --i)
            stack.append(children[i]);
    }
}

KyPropertyGroup* KyPropertyGroup::getParent() const
{
    return d->parent;
}

KyPropertyGroup* KyPropertyGroup::getNextSibling() const
{
    return d->next;
}

KyPropertyGroup* KyPropertyGroup::getFirstChild() const
{
    return d->firstChild;
}

KyPropertyGroupTree* KyPropertyGroup::getTree() const
{
    return d->tree;
}

KyPropertyGroup* KyPropertyGroup::findSibling(const QString& name) const
{
    // Every property made and every one an element takes asks here, and chains are short: the
    // first groups are walked as they are linked, and only a chain longer than that (or one a
    // damaged file closed into a loop) is walked with a record of the groups seen. A group met
    // again in a loop was met before, so the first match is the same either way.
    constexpr int kyShortChain = 64;
    const KyPropertyGroup* group = this;
    for (int steps = 0; group && steps < kyShortChain; ++steps, group = group->d->next) {
        if (group->objectName() == name)
            return const_cast<KyPropertyGroup*>(group);
    }
    if (!group)
        return nullptr;
    for (KyPropertyGroup* linked : chainFrom(const_cast<KyPropertyGroup*>(this))) {
        if (linked->objectName() == name)
            return linked;
    }
    return nullptr;
}

KyPropertyGroup* KyPropertyGroup::findChild(const QString& name) const
{
    return d->firstChild ? d->firstChild->findSibling(name) : nullptr;
}

int KyPropertyGroup::getNumProperties() const
{
    return int(d->properties.size());
}

KyProperty* KyPropertyGroup::getProperty(int i) const
{
    return d->properties.value(i);
}

QStringList KyPropertyGroup::getAllPaths() const
{
    QStringList paths;
    collectAllPaths(paths);
    return paths;
}

bool KyPropertyGroup::moveChildToIndex(const QString& childName, int newIndex)
{
    QList<KyPropertyGroup*> chain = chainFrom(d->firstChild);
    if (!moveInChain(chain, childName, newIndex))
        return false;
    linkChain(chain, this, nullptr);
    emit childListChanged();
    emit treeChanged();
    return true;
}

bool KyPropertyGroup::moveInChain(QList<KyPropertyGroup*>& chain, const QString& name, int newIndex)
{
    qsizetype cur = -1;
    for (qsizetype i = 0; i < chain.size() && cur < 0; ++i) {
        if (chain[i]->objectName() == name)
            cur = i;
    }
    if (cur < 0)
        return false;
    const qsizetype n = chain.size();
    qsizetype to = newIndex;
    if (to < 0 || to > n - 1)
        to = n - 1;
    KyPropertyGroup* group = chain.takeAt(cur);
    chain.insert(to, group);
    return true;
}

bool KyPropertyGroup::movePropertyToIndex(int cur, int newIndex)
{
    const int n = int(d->properties.size());
    if (cur < 0 || cur >= n)
        return false;
    if (newIndex == cur)
        return true;
    if (newIndex < 0 || newIndex >= n)
        newIndex = n - 1;
    d->properties.move(cur, newIndex);
    emit treeChanged();
    return true;
}

bool KyPropertyGroup::movePropertyToIndex(const QString& name, int newIndex)
{
    for (qsizetype i = 0; i < d->properties.size(); ++i) {
        if (d->properties[i]->objectName() == name)
            return movePropertyToIndex(int(i), newIndex);
    }
    return false;
}

bool KyPropertyGroup::movePropertyToIndex(KyProperty* prop, int newIndex)
{
    if (!prop) {
        qWarning("NULL KyProperty parameter passed to KyPropertyGroup::movePropertyToIndex()");
        return false;
    }
    const qsizetype cur = d->properties.indexOf(prop);
    if (cur < 0)
        return false;
    return movePropertyToIndex(int(cur), newIndex);
}

void KyPropertyGroup::setCollapsed(bool collapsed)
{
    d->collapsed = collapsed;
}

bool KyPropertyGroup::getCollapsed() const
{
    return d->collapsed;
}

void KyPropertyGroup::addProperty(KyProperty* prop)
{
    d->properties.append(prop);
    emit treeChanged();
}

void KyPropertyGroup::removeProperty(KyProperty* prop)
{
    d->properties.removeOne(prop);
    emit treeChanged();
}

void KyPropertyGroup::setParentGroup(KyPropertyGroup* newParent)
{
    if (newParent == d->parent)
        return;
    // Taking the group out of its old parent's chain also cuts its own next-sibling link, so the
    // groups after it stay with the old parent.
    if (d->parent)
        d->parent->removeChild(this);
    d->parent = newParent;
    if (newParent)
        newParent->addChild(this);
    emit parentChanged(newParent);
}

void KyPropertyGroup::addChild(KyPropertyGroup* child)
{
    if (!d->firstChild)
        setFirstChildLink(child);
    else
        d->firstChild->addSibling(child);
    emit addedChild(child);
    emit childListChanged();
    emit treeChanged();
}

void KyPropertyGroup::addSibling(KyPropertyGroup* group)
{
    chainFrom(this).constLast()->setNextLink(group);
}

void KyPropertyGroup::removeChild(KyPropertyGroup* child)
{
    QList<KyPropertyGroup*> chain = chainFrom(d->firstChild);
    if (!chain.removeOne(child))
        return;
    child->setNextLink(nullptr);
    child->forwardTo(nullptr, nullptr);
    linkChain(chain, this, nullptr);
    emit removedChild(child);
    emit childListChanged();
    emit treeChanged();
}

void KyPropertyGroup::setTree(KyPropertyGroupTree* tree)
{
    d->tree = tree;
}

void KyPropertyGroup::loadSection(KyInFile* file, short sectionId)
{
    switch (sectionId) {
    case kyPropertyGroupParentSection:
    case kyPropertyGroupNextSection:
    case kyPropertyGroupChildSection:
        file->readPointer();
        break;
    case kyPropertyGroupPropertiesSection:
        while (file->readPointer() == 0) {
        }
        break;
    case kyPropertyGroupCollapsedSection: {
        bool collapsed = false;
        if (file->readBool(collapsed) == 0)
            d->collapsed = collapsed;
        break;
    }
    default:
        KyBase::loadSection(file, sectionId);
        break;
    }
}

void KyPropertyGroup::setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target)
{
    switch (sectionId) {
    case kyPropertyGroupParentSection:
        d->parent = kyPropertyCast<KyPropertyGroup>(target, "KyPropertyGroup");
        break;
    case kyPropertyGroupNextSection:
        readLink(kyPropertyCast<KyPropertyGroup>(target, "KyPropertyGroup"), false);
        break;
    case kyPropertyGroupChildSection:
        readLink(kyPropertyCast<KyPropertyGroup>(target, "KyPropertyGroup"), true);
        break;
    case kyPropertyGroupPropertiesSection: {
        KyProperty* prop = kyPropertyCast<KyProperty>(target, "KyProperty");
        if (!prop) {
            qWarning("NULL KyProperty pointer read from file in KyPropertyGroup::setPointer()");
            break;
        }
        prop->setGroup(this);
        break;
    }
    default:
        KyBase::setPointer(file, sectionId, pointerId, target);
        break;
    }
}

void KyPropertyGroup::save(KyOutFile* file) const
{
    KyBase::save(file);
    file->writePointerSection(kyPropertyGroupParentSection, d->parent, 0);
    file->writePointerSection(kyPropertyGroupNextSection, d->next, 0);
    file->writePointerSection(kyPropertyGroupChildSection, d->firstChild, 0);
    file->startSection(kyPropertyGroupPropertiesSection);
    for (const KyProperty* prop : std::as_const(d->properties))
        file->writePointer(prop, 0);
    file->endSection();
    file->writeBoolSection(kyPropertyGroupCollapsedSection, d->collapsed);
}
