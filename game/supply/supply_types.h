#pragma once
// Registers the tile factories (stacking factory, robot arm, conveyor factory).
void RegisterSupplyTypes();
