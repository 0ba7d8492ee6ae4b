# statemachine: list(APPEND FRAMEWORK_SOURCES ${CMAKE_CURRENT_LIST_DIR}/file.cpp ...)
list(APPEND FRAMEWORK_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/code_state_machine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/state_event.cpp
  ${CMAKE_CURRENT_LIST_DIR}/state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/state_machine_controller.cpp
  ${CMAKE_CURRENT_LIST_DIR}/trigger_volume_event.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wait_trigger.cpp
  ${CMAKE_CURRENT_LIST_DIR}/statemachine_types.cpp
  ${CMAKE_CURRENT_LIST_DIR}/nav_steering.cpp
  ${CMAKE_CURRENT_LIST_DIR}/character_behaviour.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chasing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/patrol.cpp
  ${CMAKE_CURRENT_LIST_DIR}/follow_path.cpp
  ${CMAKE_CURRENT_LIST_DIR}/go_to_target_position.cpp
)
