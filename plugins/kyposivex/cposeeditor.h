#pragma once

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <memory>

class CBoneSelector;
class KyMorph;
class KyNode;
class KySkeleton;
class Posivex;

// The content of the Posivex pane's tab: the control-point picture of the selected figure, the
// labels of what each drag does, and the application of drags and resets to the figure, each one
// undo step "Posivex".
class CPoseEditor : public QWidget
{
    Q_OBJECT
public:
    CPoseEditor(Posivex* pane, const QString& templateFile, QWidget* parent);
    ~CPoseEditor() override;

    // The editor of the process, or null before the pane made it.
    static CPoseEditor* instance();

    bool getUseManipulationDrawStyle() const;
    void setUseManipulationDrawStyle(bool onOff);
    bool isBusy() const;
    KySkeleton* getFigure() const;
    QString getFigureLabel() const;
    CBoneSelector* getSelector() const;
    // Called by the posing tool when one of its pins changes.
    void setPinMark(KyNode* node, bool state);

public slots:
    void figrSelChanged(const QString& label);
    void primSelNode(KyNode* node);
    void mouseRotIsActive();
    void mouseRotMoved(int x, int y, int z);
    void mouseRotStopped(int x, int y, int z);
    void sceneCleared();
    void blockRefresh();
    void unblockRefresh();
    void changeTemplates(const QString& file);
    void pinBtnPressd();
    void chgPinState(KyNode* node, bool state);
    void horizMouseStr(QString left, QString right);
    void vertMouseStr(QString left, QString right);
    void resetCtrlValue();
    void resetMCtrlValue();
    void resetFigrPose();
    void newSSelect(KyNode* node);
    void selNewTab(QString label);
    void newMSelect(KyMorph* morph);

private:
    struct Private;
    std::unique_ptr<Private> d;

    void selectFigure(const QString& label, bool rebuildModel);
    void openHold();
    void acceptHold();
};
