#include "editor/SphereView.h"

// placeholder until the real view lands
SphereView::SphereView(GyrelProcessor& p)
    : processor(p)
{
}

SphereView::~SphereView() = default;

void SphereView::tick(int, float, float, int) {}
