# kt_version: the generated header <kt/version.h> holding the project's one version, for the
# tools' --version.
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in ${PROJECT_BINARY_DIR}/generated/include/kt/version.h @ONLY)
add_library(kt_version INTERFACE)
target_include_directories(kt_version INTERFACE ${PROJECT_BINARY_DIR}/generated/include)
