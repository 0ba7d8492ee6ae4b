#pragma once

// Registers Tile, StampedTile and StampingZone with the content registry.
void RegisterRigTypes();
