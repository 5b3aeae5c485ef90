#include "opengl/kyview.h"

KyView::KyView(QWidget* parent)
    : QWidget(parent)
{
}

KyView::~KyView() = default;
