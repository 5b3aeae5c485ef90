#pragma once

#include "base/kybase.h"
#include "base/kycoreexport.h"

#include <QtCore/QList>
#include <QtCore/QListIterator>
#include <QtCore/QString>
#include <QtCore/QStringList>

class KyProperty;
class KyPropertyGroupTree;

// One named group of an element's property hierarchy, addressed by the slash-separated names
// from the top. A group holds an ordered list of properties, which it does not own, and a chain of
// child groups. Its children form a singly linked chain from the first child through the
// next-sibling links; a group owns the group after it in its chain and its first child. Every
// group forwards its treeChanged() towards its tree, so one signal of the tree reports a change
// anywhere in it.
class KYCORE_EXPORT KyPropertyGroup : public KyBase
{
    Q_OBJECT
    friend class KyProperty;
    friend class KyPropertyGroupTree;
    friend class KyPropertyGroupFactory;
    friend class KyPropertyFrameTest;

public:
    // Deletes groups that no tree holds, with the groups they hold, each one once; groups of a
    // tree stay with it.
    static void deleteLooseGroups(const QList<KyPropertyGroup*>& groups);
    ~KyPropertyGroup() override;

    QListIterator<KyProperty*> getProperties() const;
    // Appends the paths of this group and of every group below it, depth first.
    void collectAllPaths(QStringList& paths) const;

    void loadSection(KyInFile* file, short sectionId) override;
    void setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target) override;
    void save(KyOutFile* file) const override;

public slots:
    // The names from the top, "A/B"; the name alone for a top-level group.
    QString getPath() const;
    KyPropertyGroup* getParent() const;
    KyPropertyGroup* getNextSibling() const;
    KyPropertyGroup* getFirstChild() const;
    KyPropertyGroupTree* getTree() const;
    // The first group of that exact name in the chain from this group on, this one included.
    KyPropertyGroup* findSibling(const QString& name) const;
    // The child of that exact name. Scripts reach it under this name; C++ code reaches the
    // toolkit's template as QObject::findChild.
    KyPropertyGroup* findChild(const QString& name) const;
    int getNumProperties() const;
    KyProperty* getProperty(int i) const;
    QStringList getAllPaths() const;
    // An index below 0 or past the end puts the child last.
    bool moveChildToIndex(const QString& childName, int newIndex);
    bool movePropertyToIndex(const QString& name, int newIndex);
    bool movePropertyToIndex(KyProperty* prop, int newIndex);
    // Remembered for the interface.
    void setCollapsed(bool collapsed);
    bool getCollapsed() const;

signals:
    void parentChanged(KyPropertyGroup* newParent);
    void addedChild(KyPropertyGroup* newChild);
    void removedChild(KyPropertyGroup* child);
    void childListChanged();
    void treeChanged();

private:
    KyPropertyGroup(KyPropertyGroupTree* tree, const QString& name);

    void addProperty(KyProperty* prop);
    void removeProperty(KyProperty* prop);
    // Moves the group below newParent, at the end of its children; the toolkit's setParent keeps
    // its name.
    void setParentGroup(KyPropertyGroup* newParent);
    void addChild(KyPropertyGroup* child);
    // Appends group at the end of the chain that this group is in.
    void addSibling(KyPropertyGroup* group);
    void removeChild(KyPropertyGroup* child);
    void setTree(KyPropertyGroupTree* tree);
    bool movePropertyToIndex(int cur, int newIndex);

    // The chain from first on, each group once even where a damaged file linked it back.
    static QList<KyPropertyGroup*> chainFrom(KyPropertyGroup* first);
    // Rebuilds a chain's links and forwarding after it was reordered: the first group hangs from
    // parent, or from tree at the top level.
    static void linkChain(const QList<KyPropertyGroup*>& chain, KyPropertyGroup* parent,
                          KyPropertyGroupTree* tree);
    // Forwards treeChanged() to one group or to the tree, replacing the forwarding before; a
    // forwarding that would come back to this group is not made.
    void forwardTo(KyPropertyGroup* group, KyPropertyGroupTree* tree);
    // Deletes every group that hangs from roots, each one once and never except, without
    // recursing.
    static void deleteGroups(const QList<KyPropertyGroup*>& roots, const KyPropertyGroup* except);
    enum class FileLink { Taken, TakenAway, Refused };
    // Whether holder (null for a tree) may take group by a link read from a file, cutting a loose
    // group's link to it where the tree's side wins. A group is held by one link only, and never
    // by a group it holds itself, so ownership stays a set of trees whatever a damaged file names,
    // also when its reading stops half way.
    static FileLink takeForFile(const KyPropertyGroup* holder, KyPropertyGroup* group);
    // Takes group as the next sibling, or the first child, that a file names.
    void readLink(KyPropertyGroup* group, bool child);
    // Lets go of held when this group holds it.
    void release(KyPropertyGroup* held);
    // Finds name in chain and moves it to newIndex, the end for an index outside the chain.
    static bool moveInChain(QList<KyPropertyGroup*>& chain, const QString& name, int newIndex);
    void setNextLink(KyPropertyGroup* next);
    void setFirstChildLink(KyPropertyGroup* child);

    struct Private;
    Private* d;
};
