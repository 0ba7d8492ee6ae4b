#pragma once
// All of the host's maths types.
#include "host/core/color.h"
#include "host/core/mathf.h"
#include "host/core/matrix4x4.h"
#include "host/core/plane.h"
#include "host/core/quaternion.h"
#include "host/core/ray.h"
#include "host/core/vector2.h"
#include "host/core/vector3.h"
#include "host/core/vector3_int.h"
#include "host/core/vector4.h"
