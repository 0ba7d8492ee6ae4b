#pragma once
// Registers the analytics folder's components (manager, services, remote configuration) with the
// content registry.
namespace Orvane {
void RegisterAnalyticsTypes();
}
