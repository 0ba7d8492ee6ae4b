#pragma once
// Registers the money counter, the upgrade buttons, the upgrade panel and station and the two
// rewarded boost buttons with the content registry, by the names content uses.
void RegisterEconomyTypes();
