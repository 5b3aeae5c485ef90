#pragma once

#include "kyobjexport.h"

#include <QtWidgets/QComboBox>

// The scale presets of the OBJ export page, named after the programs the file is made for.
class KyPresetBox : public QComboBox, public KyObjExport
{
    Q_OBJECT
public:
    explicit KyPresetBox(QWidget* parent = nullptr, const char* name = nullptr);
    ~KyPresetBox() override;
};
