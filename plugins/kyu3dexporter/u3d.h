#pragma once

// The common root of the U3D writer's classes.
class U3D
{
};
