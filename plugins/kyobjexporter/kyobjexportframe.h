#pragma once

#include "fileio/kyfileioframe.h"

class KyObjExportAdvOptions;
class KyObjExportBasicOptions;
class QTabWidget;

// The OBJ export page shown in the file dialog before an interactive export: its Basic and
// Advanced tabs, whose preset choice sets the statements that suit the program it names.
class KyOBJExportFrame : public KyFileIOFrame
{
    Q_OBJECT
public:
    explicit KyOBJExportFrame(QWidget* parent = nullptr);
    ~KyOBJExportFrame() override;

    void setOptions(const KyFileIOSettings& options) override;
    void getOptions(KyFileIOSettings& options) override;

public slots:
    void applyChanges() override;
    void resetOptions() override;

private:
    QTabWidget* m_tabs;
    KyObjExportBasicOptions* m_basic;
    KyObjExportAdvOptions* m_advanced;
};
