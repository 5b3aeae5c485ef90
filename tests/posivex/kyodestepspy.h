#pragma once

// The steps the process hands to ODE's two steppers, counted by definitions of them that come
// ahead of ODE's own in the test program and hand every call on to ODE.
namespace KyOdeStepSpy {
void reset();
int quickSteps();
int exactSteps();
} // namespace KyOdeStepSpy
