#pragma once

#include "kyobjexportchoice.h"

#include "fileio/kyfileioframe.h"

class KyObjExportAdvOptions;
class KyObjExportBasicOptions;
class KyObjExportLodOptions;
class KyObjExportUvOptions;
class QTabWidget;

// The OBJ export page shown in the file dialog before an interactive export: its Basic and
// Advanced tabs, whose preset choice sets the statements that suit the program it names, and the
// per-node level-of-detail and UV-set lists.
class KyOBJExportFrame : public KyFileIOFrame
{
    Q_OBJECT
public:
    explicit KyOBJExportFrame(QWidget* parent = nullptr);
    ~KyOBJExportFrame() override;

    void setOptions(const KyFileIOSettings& options) override;
    void getOptions(KyFileIOSettings& options) override;
    // The choices of the level-of-detail and UV-set tabs, only those that differ from the scene's
    // when onlyChanged is set.
    KyObjExportChoices getLodChoices(bool onlyChanged) const;
    KyObjExportChoices getUvChoices(bool onlyChanged) const;

public slots:
    void applyChanges() override;
    void resetOptions() override;

private:
    QTabWidget* m_tabs;
    KyObjExportBasicOptions* m_basic;
    KyObjExportAdvOptions* m_advanced;
    KyObjExportLodOptions* m_lod;
    KyObjExportUvOptions* m_uv;
};
