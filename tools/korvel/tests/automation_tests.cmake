# The korvel command's automation mode: identity with the direct mode, a stand-in server
# reached through the registry, and the setup failures.
add_library(automation_fixture_expression MODULE ${CMAKE_CURRENT_LIST_DIR}/automation_fixture_expression.cpp)
target_link_libraries(automation_fixture_expression PRIVATE automation zentrix_interface)

kt_add_test(korvel_automation_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/automation_command_test.cpp LIBS automation_test_support
  DEFINITIONS
    KORVEL_COMMAND="$<TARGET_FILE:korvel_cli>"
    KORVEL_LIBRARY="$<TARGET_SONAME_FILE:korvel>"
    STAND_IN_SERVER="$<TARGET_FILE:automation_fixture_expression>"
  DEPENDS korvel_cli korvel automation_fixture_expression)

# The prompt at a pseudo-terminal; the stand-in server gives an evaluation long enough to interrupt.
kt_add_test(korvel_terminal_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/prompt_terminal_test.cpp ${CMAKE_CURRENT_LIST_DIR}/terminal_command.cpp
  LIBS automation_test_support
  DEFINITIONS
    KORVEL_COMMAND="$<TARGET_FILE:korvel_cli>"
    STAND_IN_SERVER="$<TARGET_FILE:automation_fixture_expression>"
  DEPENDS korvel_cli automation_fixture_expression)
