#pragma once

#include "interface/kyoptionsframe.h"

#include <QtCore/QString>

class KyEnumSlider;
class KyIntSlider;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

// The renderer's page of the render settings pane: the bucket order and size, the core's trace
// depth, pixel and shadow samples, and the RIB output. Edits stay on the page until applied.
class KyDelightOptionsFrame : public KyOptionsFrame
{
    Q_OBJECT
public:
    // The custom event that refreshes the page once however many changes came before it.
    static constexpr int RefreshEvent = 1017;

    explicit KyDelightOptionsFrame(QWidget* parent = nullptr, const char* name = nullptr);
    ~KyDelightOptionsFrame() override;

    QString getRIBPath() const { return m_ribPath; }

public slots:
    void applyChanges() override;
    void resetOptions() override;
    void updateOptions();
    void updateRIB(bool on);
    void pickRIB();

protected:
    bool event(QEvent* event) override;

private:
    QComboBox* m_bucketOrder = nullptr;
    KyEnumSlider* m_bucketSize = nullptr;
    KyIntSlider* m_traceDepth = nullptr;
    KyEnumSlider* m_xSamples = nullptr;
    KyEnumSlider* m_ySamples = nullptr;
    KyEnumSlider* m_shadowSamples = nullptr;
    QGroupBox* m_ribGroup = nullptr;
    QLineEdit* m_ribField = nullptr;
    QPushButton* m_ribButton = nullptr;
    QCheckBox* m_keepShadows = nullptr;
    QCheckBox* m_collectAll = nullptr;
    QString m_ribPath;
    bool m_refreshPending = false;
};
