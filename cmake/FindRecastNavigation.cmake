# FindRecastNavigation: Recast (navigation-mesh building) and Detour (queries) from the system.
# Debian's librecast-dev ships no CMake config and no .pc: headers under <prefix>/include/recastnavigation,
# libraries Recast, Detour, DetourCrowd. Defines RecastNavigation_FOUND and the imported targets
# RecastNavigation::Recast, RecastNavigation::Detour, RecastNavigation::DetourCrowd.
find_path(RecastNavigation_INCLUDE_DIR NAMES Recast.h DetourNavMesh.h PATH_SUFFIXES recastnavigation)
find_library(RecastNavigation_Recast_LIBRARY NAMES Recast)
find_library(RecastNavigation_Detour_LIBRARY NAMES Detour)
find_library(RecastNavigation_DetourCrowd_LIBRARY NAMES DetourCrowd)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(RecastNavigation
  REQUIRED_VARS RecastNavigation_INCLUDE_DIR RecastNavigation_Recast_LIBRARY RecastNavigation_Detour_LIBRARY
                RecastNavigation_DetourCrowd_LIBRARY)

if(RecastNavigation_FOUND)
  foreach(part Recast Detour DetourCrowd)
    if(NOT TARGET RecastNavigation::${part})
      add_library(RecastNavigation::${part} UNKNOWN IMPORTED)
      set_target_properties(RecastNavigation::${part} PROPERTIES
        IMPORTED_LOCATION "${RecastNavigation_${part}_LIBRARY}"
        INTERFACE_INCLUDE_DIRECTORIES "${RecastNavigation_INCLUDE_DIR}")
    endif()
  endforeach()
  set_property(TARGET RecastNavigation::DetourCrowd APPEND PROPERTY INTERFACE_LINK_LIBRARIES RecastNavigation::Detour)
endif()
mark_as_advanced(RecastNavigation_INCLUDE_DIR RecastNavigation_Recast_LIBRARY RecastNavigation_Detour_LIBRARY
                 RecastNavigation_DetourCrowd_LIBRARY)
