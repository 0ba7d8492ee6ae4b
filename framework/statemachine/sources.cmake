# statemachine: list(APPEND FRAMEWORK_SOURCES ${CMAKE_CURRENT_LIST_DIR}/file.cpp ...)
list(APPEND FRAMEWORK_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/code_state_machine.cpp
)
