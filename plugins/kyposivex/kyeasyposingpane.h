#pragma once

#include <QtWidgets/QFrame>

#include <QtCore/QPointer>

class KyEasyPosingTool;
class KyFloatSlider;
class KyIntSlider;
class KyScript;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QScrollArea;

// The options of the Kinetrope tool: where pins and drags take hold, the gizmo, how far the
// figure moves a step, and the stiffness of the selected bones, with the stiffness files to take
// them from. It writes the tool's settings into the configuration script at exit.
class KyEasyPosingPane : public QFrame
{
    Q_OBJECT
public:
    explicit KyEasyPosingPane(KyEasyPosingTool* tool, QWidget* parent = nullptr);
    ~KyEasyPosingPane() override;

    // The speed slider's value for a step size, and back.
    static int speedForStepSize(float stepSize);
    static float stepSizeForSpeed(int speed);

    KyIntSlider* speedSlider() const;
    KyFloatSlider* stiffnessSlider() const;
    QGroupBox* stiffnessGroup() const;

public slots:
    void saveState(KyScript* script);
    void setDragPosition(int position);
    void setPinPosition(int position);
    void setAutoManipMode(bool onOff);
    void setGizmo(int gizmo);
    void setSpeedOption(int speed);
    void setHoldDrag(bool onOff);
    void setDragMode(int gizmo);
    void setSpeedOptions(int option);
    void togglePins();
    void unPinAll();
    void setNumSteps(int steps);
    void setStepSize(float size);
    void setSpeed(int speed);
    void setSpongy(int value);
    void setSpringy(int value);
    void setStiffness(float stiffness);
    void setMass(float mass);
    void resetBoneStiffness();
    void resetFigrStiffness();
    void selectStiffnessFile();
    // The controls shown again from the tool and the selection, as a paint does.
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutGroups();

    QPointer<KyEasyPosingTool> m_tool;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_contents = nullptr;
    QGroupBox* m_groups[4] = {};
    QComboBox* m_pinPosition = nullptr;
    QComboBox* m_dragPosition = nullptr;
    QComboBox* m_gizmo = nullptr;
    KyIntSlider* m_speed = nullptr;
    QCheckBox* m_manipStyle = nullptr;
    KyFloatSlider* m_stiffness = nullptr;
    bool m_refreshing = false;
};
