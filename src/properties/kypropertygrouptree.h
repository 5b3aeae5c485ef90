#pragma once

#include "base/kybase.h"
#include "base/kycoreexport.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

class KyElement;
class KyPropertyGroup;

// The top-level property groups of one element hierarchy, or of the one default tree that holds
// properties outside elements. The tree owns its groups and reports every change inside them
// through treeChanged().
class KYCORE_EXPORT KyPropertyGroupTree : public KyBase
{
    Q_OBJECT
    friend class KyProperty;
    friend class KyPropertyGroup;
    friend class KyPropertyFrameTest;

public:
    explicit KyPropertyGroupTree(KyElement* owner);
    ~KyPropertyGroupTree() override;

    void loadSection(KyInFile* file, short sectionId) override;
    void setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target) override;
    // Hands every group its tree and makes sure each group is owned once and every walk ends.
    void postLoadFile(const KyInFile* file) override;
    void save(KyOutFile* file) const override;
    // Whether path names one group at the top by itself, which is then the group's path in any
    // tree; other paths (none, nested, ungrouped) are the tree's to read.
    static bool isTopGroupName(const QString& path);

public slots:
    // Null for the default tree.
    KyElement* getOwner() const;
    KyPropertyGroup* getFirstChild() const;
    // The group at path, or null; nothing is made.
    KyPropertyGroup* findChild(const QString& path) const;
    bool moveChildToIndex(const QString& childName, int newIndex);
    // The group "General", made at the end of the top level when missing.
    KyPropertyGroup* getDefaultGroup();
    QStringList getAllPaths() const;

signals:
    void childListChanged();
    void treeChanged();

private:
    // Finds or makes the group at path; empty names and a last name "Ungrouped" do not count.
    KyPropertyGroup* getPropertyGroup(const QString& path);
    void setFirstGroup(KyPropertyGroup* first);
    // Called by a first group that goes.
    void forgetFirstGroup(const KyPropertyGroup* group);

    struct Private;
    Private* d;
};
