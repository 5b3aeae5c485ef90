#pragma once

#include "base/kycoreexport.h"
#include "interface/kybasicdialog.h"

#include <memory>

// The scene's sound track: which clip plays with the animation and on which frame it starts.
// The user may load another sound file, listen to the chosen clip and clear the choice; only
// Accept hands the choice to the scene, as one undo step.
class KYCORE_EXPORT KyAudioDlg : public KyBasicDialog
{
    Q_OBJECT
public:
    explicit KyAudioDlg(QWidget* parent = nullptr);
    ~KyAudioDlg() override;

protected:
    void showEvent(QShowEvent* event) override;
    void apply() override;

private slots:
    void play();
    void clear();
    void browse();

private:
    void showClip();
    void takeScene();

    struct Private;
    std::unique_ptr<Private> d;
};
