#include "fileio/kyaudioclip.h"

KyAudioClip::KyAudioClip() = default;

KyAudioClip::~KyAudioClip() = default;
