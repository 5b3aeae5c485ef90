#pragma once

#include "kyscenepresetfilter.h"

#include "fileio/kyfileioframe.h"

#include <memory>

class QButtonGroup;
class QLineEdit;

// The options page of a camera or light preset: the current frame or a range of frames, and all
// items or the selected ones. Accepting it stores the choices in the filter's settings group and
// the range where the writer of the same kind finds it.
class KyScenePresetFrame : public KyFileIOFrame
{
    Q_OBJECT
public:
    // The page's own texts.
    struct Texts
    {
        const char* label;
        const char* rangeName;
        const char* dataName;
        const char* all;
        const char* selected;
    };

    ~KyScenePresetFrame() override;

    void setOptions(const KyFileIOSettings& options) override;
    void getOptions(KyFileIOSettings& options) override;

    QButtonGroup* getRangeGroup() const;
    QButtonGroup* getDataGroup() const;
    QLineEdit* getStartEdit() const;
    QLineEdit* getEndEdit() const;

public slots:
    void applyChanges() override;
    void resetOptions() override;

protected:
    KyScenePresetFrame(const Texts& texts, const char* group, KyScenePresetFilter::Shared& shared, const char* className);

private slots:
    void rangeEnabled(int which);

private:
    void build(const Texts& texts);

    struct Private;
    std::unique_ptr<Private> d;
};
