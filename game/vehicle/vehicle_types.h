#pragma once
// Registers the vehicle's components (joystick, pointer projection, controller, billboard).
void RegisterVehicleTypes();
