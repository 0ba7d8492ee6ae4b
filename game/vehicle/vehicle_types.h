#pragma once
// Registers the vehicle's components (joystick, pointer projection, controller, billboard,
// pool, bonus run).
void RegisterVehicleTypes();
