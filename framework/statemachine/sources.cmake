# statemachine: list(APPEND FRAMEWORK_SOURCES ${CMAKE_CURRENT_LIST_DIR}/file.cpp ...)
list(APPEND FRAMEWORK_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/code_state_machine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/state_event.cpp
  ${CMAKE_CURRENT_LIST_DIR}/state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/state_machine_controller.cpp
  ${CMAKE_CURRENT_LIST_DIR}/trigger_volume_event.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wait_trigger.cpp
  ${CMAKE_CURRENT_LIST_DIR}/statemachine_types.cpp
)
