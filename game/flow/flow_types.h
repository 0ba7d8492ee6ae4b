#pragma once
// Registers the game-flow components and assets with the content registry, by the names content
// files use.
void RegisterFlowTypes();
