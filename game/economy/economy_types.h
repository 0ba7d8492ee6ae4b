#pragma once
// Registers the money counter, the upgrade buttons and the upgrade panel with the content
// registry, by the names content uses.
void RegisterEconomyTypes();
