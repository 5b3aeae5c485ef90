#include "interface/kyaudiodlg.h"

#include "elements/kyscene.h"
#include "fileio/kyaudioclip.h"

#include <QtWidgets/QLabel>

KyAudioDlg::KyAudioDlg(QWidget* parent)
    : KyBasicDialog(parent, "AudioDlg")
{
    setWindowTitle(tr("Audio"));
    KyAudioClip* clip = kyScene ? kyScene->getAudio() : nullptr;
    addWidget(new QLabel(clip ? clip->getFilename() : tr("No audio"), this));
}

KyAudioDlg::~KyAudioDlg() = default;
