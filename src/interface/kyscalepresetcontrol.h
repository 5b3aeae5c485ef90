#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QWidget>

#include <memory>

// The unit scale of an option page that brings geometry in or out: a chooser of the named
// presets (after "Custom"), the scale in percent and "Swap Y and Z". Choosing a preset fills in
// its scale and swap. The presets are the process's, read once from the resources folder.
class KYCORE_EXPORT KyScalePresetControl : public QWidget
{
    Q_OBJECT
public:
    // The three build the same control, on "Custom", 100 % and no swap.
    KyScalePresetControl(QWidget* parent, const char* name = nullptr);
    KyScalePresetControl(const QString& preset, QWidget* parent, const char* name = nullptr);
    KyScalePresetControl(float scale, QWidget* parent, const char* name = nullptr);
    ~KyScalePresetControl() override;

    static int getNumPresets();
    // Outside the presets: a warning, an empty name, the factor 1 and no swap.
    static QString getPresetName(int index);
    static float getPresetValue(int index);
    static bool getPresetSwapYZ(int index);

public slots:
    // The percentage shown becomes scale x 100; the chooser keeps its item and nothing is emitted.
    void setValue(float scale);
    // The entry's percentage as a factor; 0 when it is no number.
    float getValue() const;
    // Selects the first item of the name, nothing else; a name of none changes nothing.
    void setPreset(const QString& name);
    QString getPreset() const;
    void setSwapYZ(bool swap);
    bool swapYZ() const;

signals:
    void presetChanged(const QString& preset);
    void valueChanged(float scale);

private slots:
    void updatePreset(int index);

private:
    void build();

    struct Private;
    std::unique_ptr<Private> d;
};
