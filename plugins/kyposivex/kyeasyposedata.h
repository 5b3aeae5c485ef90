#pragma once

#include "base/kyelementdata.h"

// What the rigid-body posing keeps of one bone: whether it is pinned to the world, its mass and
// the strength of the motor that holds its joint. Found on a bone under the name "Kinetrope";
// the pin and the stiffness are stored with the scene, the mass is not.
class KyEasyPoseData : public KyElementData
{
    Q_OBJECT
public:
    static constexpr float defaultStiffness = 25.0f;

    Q_INVOKABLE KyEasyPoseData();
    explicit KyEasyPoseData(float stiffness);
    ~KyEasyPoseData() override;

    void startLoad(const KyInFile* file) override;
    void loadSection(KyInFile* file, short sectionId) override;
    void postLoadFile(const KyInFile* file) override;
    void save(KyOutFile* file) const override;

    // The item of that name on the node, when it is pose data.
    static KyEasyPoseData* find(const KyElement* element);

public slots:
    bool isPinned() const;
    void setPinned(bool pinned);
    float getMass() const;
    void setMass(float mass);
    float getStiffness() const;
    void setStiffness(float stiffness);

private:
    bool m_pinned = false;
    float m_mass = 1.0f;
    float m_stiffness = defaultStiffness;
};
