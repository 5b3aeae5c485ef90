#pragma once

#include <QtWidgets/QComboBox>

// The scale presets of the OBJ import page, named after the modelling programs whose files the
// user may import.
class KyPresetBox : public QComboBox
{
    Q_OBJECT
public:
    explicit KyPresetBox(QWidget* parent = nullptr, const char* name = nullptr);
    ~KyPresetBox() override;
};
