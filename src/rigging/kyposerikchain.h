#pragma once

#include "base/kybase.h"
#include "base/kycoreexport.h"

#include <QtCore/QPointer>
#include <QtCore/QString>

#include <map>
#include <vector>

Q_MOC_INCLUDE("elements/kynode.h")

class KyNode;

// One reaching chain of an imported figure: its ordered bones, its goal and a weight per link.
// It is kept so that it survives in files; nothing solves it here. Weights belong to positions,
// not to bones: inserting or removing a link does not move them.
class KYCORE_EXPORT KyPoserIKChain : public KyBase
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit KyPoserIKChain(const QString& objectName = QString());
    ~KyPoserIKChain() override;

    void loadSection(KyInFile* file, short sectionId) override;
    void setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target) override;
    void save(KyOutFile* file) const override;

public slots:
    bool getActive() const;
    void setActive(bool active);
    QString getLabel() const;
    void setLabel(const QString& label);
    KyNode* getGoal() const;
    void setGoal(KyNode* goal);

    int getNumLinks() const;
    KyNode* getLink(int i) const;
    void addLink(KyNode* node, float weight, int index);
    void removeLink(int i);
    void clearLinks();
    // 1 for a link without a weight of its own.
    float getLinkWeight(int i) const;
    bool setLinkWeight(int i, float weight);

private:
    bool m_active = false;
    QString m_label;
    // Not owned; an entry may be null.
    std::vector<QPointer<KyNode>> m_links;
    QPointer<KyNode> m_goal;
    std::map<int, float> m_weights;
};
