#pragma once

#include "fileio/kyfileioframe.h"

#include <QtCore/QStringList>

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QVBoxLayout;

// "Save Warpfield Preset Options": the three settings of the preset writer as radio choices, and
// the scene's play range in frames. The save mode it is built for decides which groups it shows.
class KyWarpFieldFilterFrame : public KyFileIOFrame
{
    Q_OBJECT
public:
    explicit KyWarpFieldFilterFrame(int saveMode, QWidget* parent = nullptr);
    ~KyWarpFieldFilterFrame() override;

    // The page keeps its state in the settings store, not in the file options.
    void setOptions(const KyFileIOSettings& options) override;
    void getOptions(KyFileIOSettings& options) override;

public slots:
    void applyChanges() override;
    void resetOptions() override;

private slots:
    void selectionToggled(bool state);
    void rangeEnabled(int which);

private:
    void applyMode();
    void hideWidget(QWidget* widget);

    QVBoxLayout* m_layout;
    QGroupBox* m_rangeBox;
    QButtonGroup* m_range;
    QRadioButton* m_currentFrame;
    QRadioButton* m_animated;
    QLineEdit* m_start;
    QLineEdit* m_end;
    QGroupBox* m_dataBox;
    QRadioButton* m_allFields;
    QRadioButton* m_selectedFields;
    QListWidget* m_fieldList;
    QGroupBox* m_targetsBox;
    QRadioButton* m_allTargets;
    QRadioButton* m_selectedTargets;
    QStringList m_names;
    int m_mode;
};
