#pragma once
// Registers the ads folder's components (AdsManager) with the content registry.
void RegisterAdsTypes();
