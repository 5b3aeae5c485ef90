/*
 * Gives the abstract drawing step its constructor and its virtual destructor.
 */
#include "style/kystyledraw.h"

KyStyleDraw::KyStyleDraw() = default;

KyStyleDraw::~KyStyleDraw() = default;
